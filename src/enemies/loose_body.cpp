#include "enemies/loose_body.h"

#include "platform/scene/game_object.h"

namespace game {

void LetGo(engine::RigidBody& body, glm::vec3 velocity, std::vector<engine::Collider*>& scratch) {
    scratch.clear();
    body.gameObject().GetComponents(scratch);
    // Triggers keep their own use (what they report); only what pushes lands.
    std::erase_if(scratch, [](const engine::Collider* collider) { return collider->isTrigger; });
    // A body with no shape to land on (the head's mesh inside its sphere)
    // stays held, and rides with the body above it.
    if (scratch.empty()) return;
    body.isKinematic = false;
    for (engine::Collider* collider : scratch) collider->SetEnabled(true);
    body.SetVelocity(velocity);
}

}  // namespace game
