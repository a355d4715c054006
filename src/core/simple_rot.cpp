/*
 * Sways an object by overwriting its rotation each frame from the game clock, so no drift builds
 * up.
 */
#include "core/simple_rot.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace game {

void SimpleRot::Update() {
    const float degrees = float(std::sin(world().time().time())) * kAmplitude;
    transform().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
}

}  // namespace game
