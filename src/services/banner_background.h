#pragma once
// A backdrop behind the banner area of a screen: hidden until the ad network
// has started, so no empty bar shows when ads never come up.

#include "platform/scene/component.h"

namespace game {

class BannerBackground : public engine::Component {
    ENGINE_COMPONENT(BannerBackground)
public:
    static constexpr float CheckDelay = 1.0f;  ///< game seconds before the second look at the network

    /// Hides its object, shows it at once if the network is initialised, and looks again
    /// one second of game time later (through the scene's delayed calls, which run while it is hidden).
    void Awake() override;

private:
    bool NetworkInitialized() const;
};

}  // namespace game
