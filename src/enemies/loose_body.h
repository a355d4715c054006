#pragma once
// A body of a cut or broken enemy let go of: out of the animation's hold, with
// the shapes of its own object switched on (while animated they are off, so
// they push nobody), so that it lands where it falls instead of sinking
// through the ground.

#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace game {

/// Makes `body` dynamic, switches on the solid colliders of its object and
/// sends it off at `velocity`; a body whose object has no solid collider stays
/// as it is. `scratch` is the caller's list, reused.
void LetGo(engine::RigidBody& body, glm::vec3 velocity, std::vector<engine::Collider*>& scratch);

}  // namespace game
