/*
 * Finds the world's main camera and converts between screen pixels, viewport fractions and world
 * space. Both directions rest on the same perspective model: the tangent of half the vertical
 * field of view gives the half-height of the view at depth 1, and the aspect ratio widens it
 * sideways. DirectionAtUnitDepth feeds the two conversions from the screen, while
 * WorldToScreenPoint scales the result of WorldToViewportPoint. Screen size is read from the
 * world's input on each call, so a resize needs no update here.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/scene/component_cache.h"
#include "platform/scene/world.h"

namespace engine {

Camera* Camera::main() {
    World* world = World::Current();
    if (!world) return nullptr;
    // Asked many times a frame: the scenes are walked again only when their hierarchy changed.
    static ComponentCache<Camera> cameras;  // main thread only
    return cameras.FindFirst(*world, [](const Camera& camera) {
        return camera.isActiveAndEnabled() && camera.gameObject().CompareTag("MainCamera");
    });
}

int Camera::pixelWidth() const { return int(world().input().screenSize.x); }
int Camera::pixelHeight() const { return int(world().input().screenSize.y); }

float Camera::aspect() const {
    glm::vec2 size = world().input().screenSize;
    return size.y > 0.0f ? size.x / size.y : 1.0f;
}

glm::vec3 Camera::DirectionAtUnitDepth(glm::vec2 screenPoint) const {
    glm::vec2 size = world().input().screenSize;
    // Maps pixels to -1..1, so on a 1920 by 1080 screen (1920, 540) becomes (1, 0); a screen
    // without area gives the view axis.
    glm::vec2 ndc = size.x > 0 && size.y > 0 ? screenPoint / size * 2.0f - 1.0f : glm::vec2(0.0f);
    float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    return glm::vec3(ndc.x * halfHeight * aspect(), ndc.y * halfHeight, 1.0f);
}

Ray Camera::ScreenPointToRay(glm::vec3 screenPoint) const {
    glm::vec3 local = DirectionAtUnitDepth(glm::vec2(screenPoint));
    Ray ray;
    ray.origin = transform().TransformPoint(local * nearClipPlane);
    ray.direction = glm::normalize(transform().TransformDirection(local));
    return ray;
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screenPoint) const {
    glm::vec3 local = DirectionAtUnitDepth(glm::vec2(screenPoint)) * screenPoint.z;
    // Depth is along the view axis; the camera's scale does not stretch it.
    return transform().position() + transform().rotation() * local;
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 worldPoint) const {
    glm::vec3 local = glm::inverse(transform().rotation()) * (worldPoint - transform().position());
    float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    float depth = local.z;
    // Keeps the divisor off zero without changing its sign; the returned z is still the unclamped
    // depth.
    if (std::abs(depth) < 1e-6f) depth = depth < 0 ? -1e-6f : 1e-6f;
    glm::vec2 ndc{local.x / (depth * halfHeight * aspect()), local.y / (depth * halfHeight)};
    return glm::vec3((ndc + 1.0f) * 0.5f, local.z);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 worldPoint) const {
    glm::vec3 viewport = WorldToViewportPoint(worldPoint);
    glm::vec2 size = world().input().screenSize;
    return glm::vec3(viewport.x * size.x, viewport.y * size.y, viewport.z);
}

}  // namespace engine
