#include "platform/gl/frustum.h"

namespace engine::gl {

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix combined pairwise give the clip planes (Gribb and Hartmann).
    const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const glm::vec4& plane : planes_) {
        // The box corner furthest along the plane's normal decides.
        const glm::vec3 far{plane.x >= 0 ? box.max.x : box.min.x, plane.y >= 0 ? box.max.y : box.min.y,
                            plane.z >= 0 ? box.max.z : box.min.z};
        if (glm::dot(glm::vec3(plane), far) + plane.w < 0) return false;
    }
    return true;
}

}  // namespace engine::gl
