#pragma once
// The one driver of the update lists: takes the engine's per-frame, fixed-step
// and late calls and walks the matching list, calling each registered component.

#include "platform/scene/component.h"

namespace game {

class UpdateManager : public engine::Component {
    ENGINE_COMPONENT(UpdateManager)
public:
    static constexpr int kTargetFrameRate = 60;  ///< frames per second the game asks for

    /// At creation: asks the engine for 60 frames per second.
    void Awake() override;
    /// Every frame: `CallCustomUpdate` on each entry of `MonoCached::customUpdates`.
    void Update() override;
    /// Every physics step: `CallCustomFixedUpdate` on each entry of `customFixedUpdates`.
    void FixedUpdate() override;
    /// Late every frame: `CallCustomLateUpdate` on each entry of `customLateUpdates`.
    void LateUpdate() override;
};

}  // namespace game
