#pragma once
// Base of every behaviour attached to a scene object.
//
// Lifecycle, called by the world: `Awake` once when the object is first
// active, `OnEnable` / `OnDisable` when it becomes active-and-enabled or stops
// being so, `Start` once before its first frame call, `Update` every frame,
// `FixedUpdate` every fixed step, `LateUpdate` late every frame, `OnDestroy`
// at the end of the frame it was destroyed in. An exception thrown by any of
// them is logged and the frame goes on.

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/routine/routine.h"
#include "platform/scene/handle.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

/// Which contact callbacks a component's type overrides, one bit each: the
/// physics world works out the contacts of a pair only when they push a body
/// or someone hears them, and calls only the objects that hear a callback.
struct ContactInterest {
    enum : std::uint8_t {
        kCollisionEnter = 1 << 0,
        kCollisionStay = 1 << 1,
        kCollisionExit = 1 << 2,
        kTriggerEnter = 1 << 3,
        kTriggerStay = 1 << 4,
        kTriggerExit = 1 << 5,
        kCollisions = kCollisionEnter | kCollisionStay | kCollisionExit,
        kAll = 0x3f,
    };
    std::uint8_t callbacks = kAll;
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    /// Enabling or disabling calls OnEnable / OnDisable at once when the object is active.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    /// Its destruction is asked for and waits for the end of the frame.
    bool isDestroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const;

    /// Starts `routine` on this component; it runs to its first wait now.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// A copy for template instantiation, its references inside the template
    /// pointed at their copies through `remap` (ENGINE_COMPONENT writes it).
    virtual std::unique_ptr<Component> Clone(const RemapContext& remap) const = 0;
    /// The type's name as content files write it.
    virtual std::string_view TypeName() const = 0;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Written by ENGINE_COMPONENT from the callbacks below that the type overrides.
    virtual ContactInterest contactInterest() const { return {}; }
    /// Contacts, delivered after each physics step to every enabled component of the collider's object.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    /// Inverse-kinematics pass of the animator on this object, once a frame after animators advance.
    virtual void OnAnimatorIK(int /*layer*/) {}

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool destroying_ = false;
};

namespace detail {

template <class Member>
struct DeclaringClass;
template <class Class, class Result, class... Args>
struct DeclaringClass<Result (Class::*)(Args...)> {
    using type = Class;
};
/// `bit` when `member` (a pointer to a callback as a type sees it) was declared below Component.
template <class Member>
constexpr std::uint8_t BitIfOverridden(Member, std::uint8_t bit) {
    return std::is_same_v<typename DeclaringClass<Member>::type, Component> ? 0 : bit;
}

}  // namespace detail

}  // namespace engine

/// Put first in a component class body: copying for templates, the type name
/// and the contact callbacks it hears.
#define ENGINE_COMPONENT(Type)                                                                            \
public:                                                                                                   \
    std::unique_ptr<::engine::Component> Clone(const ::engine::RemapContext& remap) const override {      \
        ::engine::RemapContext::Scope remapping(remap);                                                   \
        return std::make_unique<Type>(*this);                                                             \
    }                                                                                                     \
    std::string_view TypeName() const override { return #Type; }                                          \
    ::engine::ContactInterest contactInterest() const override {                                          \
        using ::engine::ContactInterest;                                                                  \
        using ::engine::detail::BitIfOverridden;                                                          \
        return {std::uint8_t(BitIfOverridden(&Type::OnCollisionEnter, ContactInterest::kCollisionEnter) | \
                             BitIfOverridden(&Type::OnCollisionStay, ContactInterest::kCollisionStay) |   \
                             BitIfOverridden(&Type::OnCollisionExit, ContactInterest::kCollisionExit) |   \
                             BitIfOverridden(&Type::OnTriggerEnter, ContactInterest::kTriggerEnter) |     \
                             BitIfOverridden(&Type::OnTriggerStay, ContactInterest::kTriggerStay) |       \
                             BitIfOverridden(&Type::OnTriggerExit, ContactInterest::kTriggerExit))};      \
    }                                                                                                     \
                                                                                                          \
private:
