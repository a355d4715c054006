/*
 * Derives a camera's OpenGL matrices and screen axes from its transform and lens settings, afresh
 * on each call.
 */
#include "platform/gl/camera_view.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/camera.h"
#include "platform/scene/transform.h"

namespace engine::gl {

CameraView CameraView::Of(const Camera& camera) {
    const Transform& transform = camera.transform();
    const glm::quat rotation = transform.rotation();
    CameraView view;
    view.position = transform.position();
    view.right = rotation * glm::vec3(1, 0, 0);
    view.up = rotation * glm::vec3(0, 1, 0);
    // Depth runs along the view axis whatever the camera's scale, as the camera's own projection has it.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), view.position) * glm::mat4_cast(rotation);
    // Read right to left: the inverse takes world points into camera space, then Z is flipped. A
    // point 5 units ahead goes from (0, 0, 5) to (0, 0, -5), in front of OpenGL's eye.
    view.view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
    view.projection = glm::perspective(glm::radians(camera.fieldOfView), camera.aspect(),
                                       camera.nearClipPlane, camera.farClipPlane);
    // The view applies first, so it stands on the right.
    view.viewProjection = view.projection * view.view;
    return view;
}

}  // namespace engine::gl
