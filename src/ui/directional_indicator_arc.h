#pragma once
// An arrow that follows a slider along an arc: the pin turns about the view
// axis by the slider's share of its maximum times `step` degrees.

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace engine {
class RectTransform;
class Slider;
}  // namespace engine

namespace game {

class DirectionalIndicator_Arc : public engine::Component {
    ENGINE_COMPONENT(DirectionalIndicator_Arc)
public:
    engine::Handle<engine::Slider> rollBar;              ///< the slider followed
    engine::Handle<engine::RectTransform> pinContainer;  ///< the part that turns
    float step = 60;                                     ///< degrees of turn at the slider's maximum
    float smoothStep = 0;         ///< 0: no smoothing; else the follow rate per physics step length
    float smoothedAmount = 0;     ///< the slider value last followed
    glm::vec3 resultRotation{0};  ///< the pin's x and y rotation, degrees

    /// Turns the pin to follow the slider.
    void Update() override;
};

}  // namespace game
