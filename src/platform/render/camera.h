#pragma once
// A perspective camera looking along its object's +Z with +Y up. Screen
// points are pixels from the bottom-left corner of the screen (the input's
// screen size), with z the depth in units in front of the camera.

#include <glm/glm.hpp>

#include "platform/render/ray.h"
#include "platform/scene/component.h"

namespace engine {

class Camera final : public Component {
    ENGINE_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;     ///< vertical, degrees
    float nearClipPlane = 0.3f;    ///< units
    float farClipPlane = 1000.0f;  ///< units

    /// The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();

    int pixelWidth() const;   ///< pixels
    int pixelHeight() const;  ///< pixels
    float aspect() const;     ///< width / height

    /// Ray from the near plane through the screen point (z is ignored).
    Ray ScreenPointToRay(glm::vec3 screenPoint) const;
    /// World point at depth `screenPoint.z` units in front of the camera under the screen point.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screenPoint) const;
    /// Screen pixels of a world point, z its depth in units (negative behind the camera).
    glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const;
    /// Viewport point (0..1 from the bottom-left, z depth) of a world point.
    glm::vec3 WorldToViewportPoint(glm::vec3 worldPoint) const;

private:
    /// Camera-space direction through the screen point with z = 1.
    glm::vec3 DirectionAtUnitDepth(glm::vec2 screenPoint) const;
};

}  // namespace engine
