#include "platform/scene/scene.h"

#include "platform/scene/world.h"

namespace engine {

Scene::~Scene() {
    // Empty once discarded, which is how the world and the scene manager drop
    // their scenes; anything else dropped with objects in it frees them here.
    if (!roots_.empty()) world_.DiscardScene(*this);
}

GameObject& Scene::CreateObject(std::string name) {
    // Objects of a scene being built are inactive until the scene is activated.
    return world_.NewObject(*this, std::move(name), nullptr);
}

GameObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (Transform* root : roots_) {
        if (root->gameObject().name != rootName) continue;
        if (slash == std::string_view::npos) return &root->gameObject();
        if (Transform* found = root->Find(path.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
}

}  // namespace engine
