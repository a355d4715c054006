#pragma once
// Sets the tween engine's process-wide defaults before the first frame:
// linear easing for tweens that name no ease, advanced late in each frame.

#include "platform/scene/component.h"

namespace game {

class TweenSetup : public engine::Component {
    ENGINE_COMPONENT(TweenSetup)
public:
    void Awake() override;
};

}  // namespace game
