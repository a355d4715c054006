#include "platform/slicer/slice_plane.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr float kMinNormalLength = 1e-12f;

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Unit `normal`, or a NaN vector that IsValid refuses.
glm::vec3 UnitOrInvalid(glm::vec3 normal) {
    const float length = Finite(normal) ? glm::length(normal) : 0.0f;
    if (!(length > kMinNormalLength) || !std::isfinite(length))
        return glm::vec3(std::numeric_limits<float>::quiet_NaN());
    return normal / length;
}
}  // namespace

SlicePlane SlicePlane::FromNormalAndPoint(glm::vec3 normal, glm::vec3 point) {
    SlicePlane plane;
    plane.normal = UnitOrInvalid(normal);
    plane.distance = glm::dot(plane.normal, point);
    return plane;
}

SlicePlane SlicePlane::FromNormalAndDistance(glm::vec3 normal, float distance) {
    const float length = Finite(normal) ? glm::length(normal) : 0.0f;
    SlicePlane plane;
    plane.normal = UnitOrInvalid(normal);
    // Distance is along the normal as given, so scaling the normal does not move the plane.
    plane.distance = length > kMinNormalLength ? distance : std::numeric_limits<float>::quiet_NaN();
    return plane;
}

bool SlicePlane::IsValid() const {
    if (!Finite(normal) || !std::isfinite(distance)) return false;
    const float length = glm::length(normal);
    return std::abs(length - 1.0f) < 1e-3f;
}

SlicePlane SlicePlane::Transformed(const glm::mat4& transform) const {
    // A point on the plane and the normal move like a point and a covector.
    const glm::vec3 point = normal * distance;
    const glm::vec3 movedPoint = glm::vec3(transform * glm::vec4(point, 1.0f));
    const glm::vec3 movedNormal = glm::transpose(glm::inverse(glm::mat3(transform))) * normal;
    return FromNormalAndPoint(movedNormal, movedPoint);
}

}  // namespace engine
