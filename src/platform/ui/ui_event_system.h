#pragma once
// Turns the primary pointer into clicks and drags on the user interface.
//
// A press picks the top-most raycast target under the pointer (highest canvas
// sorting order, then latest in the hierarchy) and the nearest widget on it or
// above it. A release over the same widget clicks it, if it is interactable.
// A graphic that is not a widget still catches the press: what lies below gets
// nothing. Runs after the per-frame calls of each frame.

#include <glm/glm.hpp>

#include "platform/scene/handle.h"
#include "platform/scene/world_system.h"

namespace engine {

class World;
class Graphic;
class Selectable;
class DragEvents;
class GameObject;

class UiEventSystem final : public WorldSystem {
public:
    /// Pixels the pointer travels from the press before a drag begins.
    float dragThreshold = 10;

    /// The world's event system, added on first use (install it while setting up the world).
    static UiEventSystem& Of(World& world);
    /// The event system of the current world, or null when none was installed.
    static UiEventSystem* Current();

    explicit UiEventSystem(World& world) : world_(world) {}

    /// True when the primary pointer lies over a raycast target of an active canvas.
    bool IsPointerOverGameObject() const;
    /// The top-most raycast target at a screen position, or null.
    Graphic* RaycastTop(glm::vec2 screenPosition) const;

    void AfterUpdate() override;

private:
    World& world_;
    Handle<Selectable> pressed_;
    Handle<DragEvents> dragTarget_;
    glm::vec2 pressPosition_{0};
    bool pointerDown_ = false;
};

}  // namespace engine
