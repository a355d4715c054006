#pragma once
// Shows the health lost as the opacity of a full-screen vignette image.

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/ui/image.h"

namespace game {

class PlayerHealthVignette : public engine::Component {
    ENGINE_COMPONENT(PlayerHealthVignette)
public:
    engine::Handle<engine::Image> vignette;  ///< the full-screen image (set in the scene)

    /// Subscribes to damage, healing and recovery.
    void OnEnable() override;
    void OnDisable() override;

    /// Alpha ← the share of health lost, colour kept.
    void UpdateVignette(float health01);
    /// Alpha ← lerp(alpha, 0, recovery01).
    void CleanVignette(float recovery01);

private:
    engine::Subscription onPlayerDamaged, onPlayerHealed, onPlayerRecovering;
};

}  // namespace game
