/*
 * Hands activation changes and new components to the world, keeping only the object's own flag
 * here.
 */
#include "platform/scene/game_object.h"

#include "platform/scene/world.h"

namespace engine {

GameObject::GameObject(World& world, Scene& scene, std::string objectName) : world_(&world), scene_(&scene) {
    name = std::move(objectName);
}

GameObject::~GameObject() = default;

// Repeating the current value does nothing; the flag is set first because RefreshActivation
// receives only the object.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshActivation(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    return world_->AttachComponent(*this, std::move(component));
}

}  // namespace engine
