#pragma once
// Swings its object about the world up axis between −25 and +25 degrees.

#include "platform/scene/component.h"

namespace game {

class SimpleRot : public engine::Component {
    ENGINE_COMPONENT(SimpleRot)
public:
    static constexpr float kAmplitude = 25.0f;  ///< degrees either side of rest

    /// Every frame: world rotation = sin(game time in seconds) × 25 degrees about world up.
    void Update() override;
};

}  // namespace game
