#pragma once
// Checked references to scene objects and components.
//
// A handle reads as absent once its target is destroyed; dereferencing an
// absent handle is a broken invariant and stops the program. A handle copied
// while a component of a template is copied is re-pointed to the copy of its
// target when the target lies inside the template (see RemapContext).

#include <type_traits>

#include "platform/scene/check.h"
#include "platform/scene/object.h"

namespace engine {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    Handle(T& target) : id_(static_cast<const Object&>(target).id()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& other) : id_(other.id()) {}

    // A copy made while a template is copied points at the copy of its target
    // when the target is a part of the template; a move takes the id as it is
    // (what it moves was copied, and re-pointed, first).
    Handle(const Handle& other) : id_(Remapped(other.id_)) {}
    Handle& operator=(const Handle& other) {
        id_ = Remapped(other.id_);
        return *this;
    }
    Handle(Handle&& other) noexcept = default;
    Handle& operator=(Handle&& other) noexcept = default;

    /// The target, or null once destroyed.
    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* target = Get();
        BR_CHECK(target && "dereferenced a handle whose target is gone");
        return target;
    }
    T& operator*() const { return *operator->(); }

    ObjectId id() const { return id_; }
    void Reset() { id_ = {}; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    static ObjectId Remapped(ObjectId id) {
        const RemapContext* context = RemapContext::Current();
        return context ? context->Map(id) : id;
    }

    ObjectId id_;
};

/// Downcast of a handle; absent when the target is not a `T`.
template <class T, class U>
Handle<T> HandleCast(const Handle<U>& handle) {
    return Handle<T>(dynamic_cast<T*>(handle.Get()));
}

}  // namespace engine
