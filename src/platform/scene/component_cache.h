#pragma once
// Remembers every component of one type in a world's scenes, inactive ones
// included, until the world's hierarchy changes. Asked every frame, it walks
// the scenes only after an object or component came, went or moved, and
// otherwise checks the activation of what it kept: the same answers as the
// world's FindObjectOfType / FindObjectsOfType, without a dynamic cast per
// component per frame.

#include <cstdint>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/scene/world.h"

namespace engine {

template <class T>
class ComponentCache {
public:
    /// What `world.FindObjectOfType<T>()` returns: the first on an active object, in scene order.
    T* FindObjectOfType(const World& world) {
        return FindFirst(world, [](const T&) { return true; });
    }
    /// The first on an active object, in scene order, for which `accept(component)` holds.
    template <class Accept>
    T* FindFirst(const World& world, Accept accept) {
        for (const Handle<T>& handle : All(world))
            if (T* found = ActiveTarget(handle); found && accept(*found)) return found;
        return nullptr;
    }
    /// What `world.FindObjectsOfType(out)` appends: each on an active object, in scene order.
    void FindObjectsOfType(const World& world, std::vector<T*>& out) {
        for (const Handle<T>& handle : All(world))
            if (T* found = ActiveTarget(handle)) out.push_back(found);
    }
    /// Every one in the world's scenes, inactive ones too, in scene order.
    const std::vector<Handle<T>>& All(const World& world) {
        if (world.hierarchyVersion() != version_) Refresh(world);
        return all_;
    }

private:
    static T* ActiveTarget(const Handle<T>& handle) {
        T* target = handle.Get();
        return target && target->gameObject().activeInHierarchy() ? target : nullptr;
    }
    void Refresh(const World& world) {
        found_.clear();
        world.FindObjectsOfType(found_, /*includeInactive=*/true);
        all_.assign(found_.begin(), found_.end());
        version_ = world.hierarchyVersion();
    }

    std::uint64_t version_ = 0;  // 0: nothing found yet (every world's version is above it)
    std::vector<T*> found_;      // scratch of a refresh, kept for the next one
    std::vector<Handle<T>> all_;
};

}  // namespace engine
