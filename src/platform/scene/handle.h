#pragma once
// Checked references to scene objects and components.
//
// A handle reads as absent once its target is destroyed; dereferencing an
// absent handle is a broken invariant and asserts. A handle copied while a
// template is being instantiated is re-pointed to the copy of its target when
// the target lies inside the template (see Instantiate).

#include <cassert>
#include <type_traits>

#include "platform/scene/object.h"

namespace engine {

namespace detail {
/// Called by handle copies while an instantiation is re-pointing references.
void RemapHandleOnCopy(ObjectId& id);
extern bool remappingHandles;  // objects live on the main thread only
}  // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    Handle(T& target) : id_(static_cast<const Object&>(target).id()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& other) : id_(other.id()) {}

    Handle(const Handle& other) : id_(other.id_) {
        if (detail::remappingHandles) detail::RemapHandleOnCopy(id_);
    }
    Handle& operator=(const Handle& other) {
        id_ = other.id_;
        if (detail::remappingHandles) detail::RemapHandleOnCopy(id_);
        return *this;
    }
    // A move re-points as a copy does, and is noexcept: re-pointing fails only
    // when memory runs out, which ends the game anyway. So a lambda holding
    // handles lives in place in an InlineFunction, and a growing vector of
    // handles moves its items instead of copying them.
    Handle(Handle&& other) noexcept : id_(other.id_) {
        if (detail::remappingHandles) detail::RemapHandleOnCopy(id_);
    }
    Handle& operator=(Handle&& other) noexcept {
        id_ = other.id_;
        if (detail::remappingHandles) detail::RemapHandleOnCopy(id_);
        return *this;
    }

    /// The target, or null once destroyed.
    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* target = Get();
        assert(target && "dereferenced a handle whose target is gone");
        return target;
    }
    T& operator*() const { return *operator->(); }

    ObjectId id() const { return id_; }
    void Reset() { id_ = {}; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    ObjectId id_;
};

/// Downcast of a handle; absent when the target is not a `T`.
template <class T, class U>
Handle<T> HandleCast(const Handle<U>& handle) {
    return Handle<T>(dynamic_cast<T*>(handle.Get()));
}

}  // namespace engine
