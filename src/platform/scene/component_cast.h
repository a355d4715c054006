#pragma once
// `dynamic_cast` for the component lookups the game makes every frame
// (GetComponent, scene-wide searches). A failed dynamic_cast walks the type's
// bases and compares type names as strings; a scene walk asks it of every
// component. Whether one concrete type is a `T` never changes, so the answer
// is worked out once per type and remembered by the type's identity.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "platform/scene/component.h"

namespace engine {
namespace detail {

/// True when `component` is a `T`. Main thread only, like the scene.
template <class T>
bool IsA(const Component& component) {
    struct Verdict {
        const std::type_info* type;  // null: free slot
        bool isA;
    };
    // More concrete types than a game has; when full, the cast answers.
    constexpr std::size_t kSlots = 256;
    static Verdict verdicts[kSlots] = {};
    const std::type_info* type = &typeid(component);
    std::size_t at = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
    for (std::size_t probe = 0; probe < kSlots; ++probe, at = (at + 1) % kSlots) {
        Verdict& verdict = verdicts[at];
        if (verdict.type == type) return verdict.isA;
        if (!verdict.type) {
            verdict = {type, dynamic_cast<const T*>(&component) != nullptr};
            return verdict.isA;
        }
    }
    return dynamic_cast<const T*>(&component) != nullptr;
}

}  // namespace detail

/// `dynamic_cast<T*>(component)`, remembered per concrete type for component
/// types; interfaces that are not components take the plain cast.
template <class T>
T* ComponentCast(Component* component) {
    if (!component) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        return detail::IsA<T>(*component) ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component);
    }
}

}  // namespace engine
