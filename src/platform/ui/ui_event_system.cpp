/*
 * Finds the top-most graphic under the pointer and turns the press, move and release of button 0
 * into drag events and clicks. A walk over the world's scene trees gives the hit. A press stores
 * handles to the nearest widget and drag receiver at or above that hit, and later frames read
 * those handles until the release resets them. Handlers run inside a guard that logs what they
 * throw, so the press state is still brought to its end.
 */
#include "platform/ui/ui_event_system.h"

#include <fmt/format.h>

#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/drag_events.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace engine {

namespace {

// While `graphic` is null the order is not compared, so the first hit counts even on a canvas with
// a negative sorting order.
struct Hit {
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
};

// Depth first in drawing order, so a later hit lies on top of an earlier one
// of the same sorting order. Allocates nothing.
void Walk(const GameObject& object, const Canvas* canvas, bool blocks, glm::vec2 point, Hit& best) {
    if (!object.activeInHierarchy()) return;
    // An enabled nested canvas replaces the outer one, sorting order included, for this object and
    // all below it; a disabled one leaves the outer in force.
    if (auto* own = object.GetComponent<Canvas>(); own && own->enabled()) canvas = own;
    if (auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled() && !group->blocksRaycasts)
        blocks = false;
    // Failing this test skips only the object's own graphics. The children are walked regardless,
    // since a canvas may begin further down.
    if (canvas && blocks) {
        for (const auto& component : object.components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (!graphic || !graphic->raycastTarget || !graphic->enabled()) continue;
            const RectTransform* rect = graphic->rectTransform();
            if (!rect || !rect->screenRect().Contains(point)) continue;
            // `>=` lets the later graphic win a tie: hits of order 0, 5, 5, 2 in walking order
            // leave the second 5.
            if (!best.graphic || canvas->sortingOrder >= best.sortingOrder)
                best = {graphic, canvas->sortingOrder};
        }
    }
    // `canvas` and `blocks` go down by value, so a change made here reaches the subtree but no
    // sibling; `best` is shared by the whole walk.
    for (Transform* child : object.transform().children())
        Walk(child->gameObject(), canvas, blocks, point, best);
}

// The nearest `T` on the object or above it: where a press on a label lands on its button.
template <class T>
T* HandlerFor(Graphic* graphic) {
    if (!graphic) return nullptr;
    // The search does not go on past a `T` that is found but disabled: the result is then null,
    // not a handler further up.
    T* found = graphic->gameObject().GetComponentInParent<T>();
    return found && found->isActiveAndEnabled() ? found : nullptr;
}

template <class Call>
void Guarded(Component& target, const char* what, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(e.what(),
                       fmt::format("{}.{} on '{}'", target.TypeName(), what, target.gameObject().name));
    } catch (...) {
        Log::Exception("unknown exception", fmt::format("{}.{}", target.TypeName(), what));
    }
}

}  // namespace

UiEventSystem& UiEventSystem::Of(World& world) {
    if (auto* system = world.GetSystem<UiEventSystem>()) return *system;
    return world.AddSystem<UiEventSystem>(world);
}

UiEventSystem* UiEventSystem::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<UiEventSystem>() : nullptr;
}

Graphic* UiEventSystem::RaycastTop(glm::vec2 screenPosition) const {
    Hit best;
    // The persistent scene is walked second, so at equal sorting order its graphics lie over those
    // of the active scene.
    for (Scene* scene : {&world_.activeScene(), &world_.persistentScene()})
        for (Transform* root : scene->rootTransforms())
            Walk(root->gameObject(), nullptr, true, screenPosition, best);
    return best.graphic;
}

bool UiEventSystem::IsPointerOverGameObject() const {
    return RaycastTop(world_.input().mousePosition()) != nullptr;
}

void UiEventSystem::AfterUpdate() {
    const Input& input = world_.input();
    const glm::vec2 pointer = input.mousePosition();
    if (input.GetMouseButtonDown(0)) {
        Graphic* top = RaycastTop(pointer);
        // The two lookups are independent, so a button inside a draggable panel can arm both, each
        // on its own object.
        pressed_ = HandlerFor<Selectable>(top);
        dragTarget_ = HandlerFor<DragEvents>(top);
        pressPosition_ = pointer;
        pointerDown_ = true;
    }
    if (pointerDown_ && input.GetMouseButton(0)) {
        DragEvents* drag = dragTarget_.Get();
        // Measured in a straight line from the press point, and strictly greater: with a threshold
        // of 10, exactly 10 pixels is no drag yet.
        if (drag && !drag->dragging_ && glm::distance(pointer, pressPosition_) > dragThreshold) {
            // Set before the handlers run, so one that throws is not raised again on the next
            // frame.
            drag->dragging_ = true;
            Guarded(*drag, "onBeginDrag", [&] { drag->onBeginDrag.Raise(pointer); });
        }
    }
    if (pointerDown_ && input.GetMouseButtonUp(0)) {
        pointerDown_ = false;
        bool dragged = false;
        if (DragEvents* drag = dragTarget_.Get(); drag && drag->dragging_) {
            // A release that ends a drag is not a click.
            drag->dragging_ = false;
            dragged = true;
            Guarded(*drag, "onEndDrag", [&] { drag->onEndDrag.Raise(pointer); });
        }
        // Widgets are compared, not graphics: pressing a button's label and releasing on its
        // background still clicks.
        Selectable* released = HandlerFor<Selectable>(RaycastTop(pointer));
        Selectable* pressed = pressed_.Get();
        if (!dragged && pressed && released == pressed && pressed->IsInteractable())
            Guarded(*pressed, "OnPointerClick", [&] { pressed->OnPointerClick(); });
        pressed_.Reset();
        dragTarget_.Reset();
    }
}

}  // namespace engine
