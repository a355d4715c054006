/*
 * Joint's enable and disable callbacks hand the joint to the world's PhysicsWorld or take it back,
 * doing nothing without that system.
 */
#include "platform/physics/joint.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/world.h"

namespace engine {

void Joint::OnEnable() {
    if (PhysicsWorld* physics = world().GetSystem<PhysicsWorld>()) physics->Register(*this);
}

void Joint::OnDisable() {
    if (PhysicsWorld* physics = world().GetSystem<PhysicsWorld>()) physics->Unregister(*this);
}

}  // namespace engine
