#pragma once
// Scene singletons: the game's managers are found through `T::Instance()`.
// The scene owns the component; the cache only refers to it, and a destroyed
// instance (its scene was unloaded) reads as absent, so the first access in a
// new scene finds that scene's component.

#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/world.h"

namespace game {

namespace detail {
/// Logs the error for a lookup that found `found` components of the type named by `type`.
void ReportSingletonLookup(std::size_t found, const std::type_info& type);
/// The unqualified name of a type ("Observer").
std::string ShortTypeName(const std::type_info& type);
}  // namespace detail

template <class T>
class Singleton : public engine::Component {
public:
    /// The active `T` of the loaded scenes, cached; null (and an error logged) when there is none.
    /// With more than one, logs an error and takes the first in scene order.
    static T* Instance() { return Lookup(true); }
    /// The same for a manager a scene may go without: null, and nothing logged, when there is none.
    static T* InstanceIfAny() { return Lookup(false); }

private:
    static T* Lookup(bool required) {
        std::lock_guard<std::mutex> guard(_lock);
        if (T* cached = _instance.Get()) return cached;
        engine::World* world = engine::World::Current();
        static std::vector<T*> found;  // kept across lookups: a miss allocates once
        found.clear();
        if (world) world->FindObjectsOfType(found);
        if (found.size() > 1 || (required && found.empty()))
            detail::ReportSingletonLookup(found.size(), typeid(T));
        _instance = found.empty() ? nullptr : found.front();
        return _instance.Get();
    }

    // Shared per T: the cached instance and the lock that serialises the find-and-cache step.
    static inline engine::Handle<T> _instance;
    static inline std::mutex _lock;
};

}  // namespace game
