#pragma once
// A scene object: a name, tag and layer, an active flag, a transform and its
// components in the order they were added.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_cast.h"
#include "platform/scene/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    std::string tag = "Untagged";
    int layer = 0;  ///< physics layer, 0 to 31

    ~GameObject() override;

    bool activeSelf() const { return activeSelf_; }
    /// Active itself, every ancestor active, and its scene loaded.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activation runs OnEnable / OnDisable of the subtree at once; deactivation stops its routines.
    void SetActive(bool active);
    bool CompareTag(std::string_view other) const { return tag == other; }
    /// True from the Destroy call to the end of the frame.
    bool isDestroying() const { return destroying_; }

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    World& world() const { return *world_; }

    /// Adds a component; on an active object its Awake and OnEnable run at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& Attach(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_)
            if (auto* typed = ComponentCast<T>(component.get())) return typed;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& component : components_)
            if (auto* typed = ComponentCast<T>(component.get())) out.push_back(typed);
    }
    /// First `T` on this object or a descendant, depth first; inactive ones only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (Transform* child : transform_->children())
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_->children())
            child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    /// First `T` on this object or an ancestor.
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* found = t->gameObject().GetComponent<T>()) return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Scene;
    GameObject(World& world, Scene& scene, std::string name);

    World* world_;
    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
