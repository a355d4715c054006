#pragma once
// The six planes of a camera's view volume, for dropping what it cannot see.

#include <array>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace engine::gl {

class Frustum {
public:
    /// The volume a view-projection matrix (clip space of OpenGL) maps into the unit cube.
    explicit Frustum(const glm::mat4& viewProjection);
    /// False only when the box lies wholly outside one of the planes.
    bool Intersects(const Bounds& box) const;

private:
    std::array<glm::vec4, 6> planes_;  // xyz inward normal, w offset: inside when dot(n, p) + w >= 0
};

}  // namespace engine::gl
