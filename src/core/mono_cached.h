#pragma once
// Base of the game's components that are driven by the central update lists
// instead of receiving the engine's per-frame calls one by one. While active,
// a component is in all three shared lists; `UpdateManager` walks them.

#include "core/update_list.h"
#include "platform/scene/component.h"

namespace game {

class MonoCached : public engine::Component {
public:
    MonoCached() = default;
    MonoCached(const MonoCached& other);
    ~MonoCached() override;

    /// Components called every frame, every physics step and late every frame,
    /// in activation order. Shared by the process, they outlive scene changes
    /// (initial capacity 1000 each).
    static UpdateList customUpdates;
    static UpdateList customFixedUpdates;
    static UpdateList customLateUpdates;

    /// Activation: appends to the three lists, then runs `OnEnableCached`.
    /// Final, so no subclass can forget to register.
    void OnEnable() final;
    /// Deactivation or destruction: removes from the three lists, then runs `OnDisableCached`.
    void OnDisable() final;

    /// Per-frame work (driver: `UpdateManager`). The base does nothing.
    virtual void CustomUpdate() {}
    /// Per-physics-step work. The base does nothing.
    virtual void CustomFixedUpdate() {}
    /// Late per-frame work, after every per-frame call of the frame. The base does nothing.
    virtual void CustomLateUpdate() {}

    /// The driver's entry points; each calls its virtual operation.
    void CallCustomUpdate() { CustomUpdate(); }
    void CallCustomFixedUpdate() { CustomFixedUpdate(); }
    void CallCustomLateUpdate() { CustomLateUpdate(); }

    /// True while this component is in the lists.
    bool registered() const { return registered_; }

protected:
    /// A subclass's own activation work, run right after registration.
    virtual void OnEnableCached() {}
    /// A subclass's own deactivation work, run right after leaving the lists.
    virtual void OnDisableCached() {}

private:
    void Register();
    void Unregister();

    bool registered_ = false;
};

}  // namespace game
