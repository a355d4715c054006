#pragma once
// The matrices of a camera as OpenGL wants them. Our cameras look along +Z
// with +Y up; OpenGL's eye space looks along -Z, so the view mirrors Z (and
// with it the winding of every triangle: the renderer draws both faces).

#include <glm/glm.hpp>

namespace engine {
class Camera;
}

namespace engine::gl {

struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};  ///< world units
    glm::vec3 right{1, 0, 0};  ///< world direction of the screen's +X
    glm::vec3 up{0, 1, 0};     ///< world direction of the screen's +Y

    /// The camera's view at its aspect (the input's screen size), the same projection
    /// `Camera::WorldToScreenPoint` uses.
    static CameraView Of(const Camera& camera);
};

}  // namespace engine::gl
