#pragma once
// The cutting plane of a slice: the points p with dot(normal, p) == distance.
// The positive side is where the normal points.

#include <glm/glm.hpp>

namespace engine {

struct SlicePlane {
    glm::vec3 normal{0, 1, 0};  ///< unit vector when valid
    float distance = 0.0f;      ///< units from the origin along `normal`

    /// Plane through `point`; `normal` need not be unit length.
    static SlicePlane FromNormalAndPoint(glm::vec3 normal, glm::vec3 point);
    /// Plane `distance` units from the origin along `normal` (need not be unit length).
    static SlicePlane FromNormalAndDistance(glm::vec3 normal, float distance);

    /// False for a zero, tiny or non-finite normal, or a non-finite distance.
    bool IsValid() const;
    /// Units above (positive) or below (negative) the plane.
    float SignedDistance(glm::vec3 point) const { return glm::dot(normal, point) - distance; }
    /// The same plane in the space that `transform` maps world space into.
    SlicePlane Transformed(const glm::mat4& transform) const;
};

}  // namespace engine
