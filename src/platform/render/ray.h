#pragma once
// A half-line in world space: what cameras hand out and ray casts take.

#include <glm/glm.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};                 ///< world units
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit vector

    /// The point `distance` units along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
