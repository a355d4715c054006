#pragma once
// Starts the social SDK (no callbacks), then the analytics SDK, once, from
// the start-up scene.

#include "platform/scene/component.h"

namespace game {

class AnalyticsInitializer : public engine::Component {
    ENGINE_COMPONENT(AnalyticsInitializer)
public:
    /// Initialises both SDKs of the world's services; logs a warning when there are none.
    void Awake() override;
};

}  // namespace game
