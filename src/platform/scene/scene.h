#pragma once
// A scene: its root objects in order. Objects of a scene that is not loaded
// yet (being built, or loading in the background) are inactive.
//
// A scene owns its objects: each root owns its subtree, and a scene that is
// dropped discards whatever it still holds, as a scene change would.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"

namespace engine {

class Scene {
public:
    Scene(World& world, std::string name, int buildIndex)
        : name_(std::move(name)), buildIndex_(buildIndex), world_(world) {}
    /// Destroys the objects still in the scene (OnDisable and OnDestroy of those that woke).
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }  ///< position in the build list, -1 if none
    bool isLoaded() const { return loaded_; }
    World& world() const { return world_; }

    std::vector<Transform*>& rootTransforms() { return roots_; }
    const std::vector<Transform*>& rootTransforms() const { return roots_; }

    /// Creates an object at the root of this scene.
    GameObject& CreateObject(std::string name);
    /// A root or a descendant by path ("Route/Point1/Stand"), or null.
    GameObject* Find(std::string_view path) const;

    /// Every `T` on the scene's objects, depth first in scene order.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (Transform* root : roots_) root->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Transform* root : roots_)
            if (T* found = root->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }

private:
    friend class World;
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    World& world_;
    std::vector<Transform*> roots_;
    bool loaded_ = false;
};

}  // namespace engine
