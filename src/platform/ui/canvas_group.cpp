/*
 * Combines the canvas groups around a component into one alpha or flag, walking the hierarchy
 * afresh on each call.
 */
#include "platform/ui/canvas_group.h"

#include "platform/scene/game_object.h"

namespace engine {

namespace {
// Visits groups from the component's own object up to the root; a disabled group is skipped, but
// the walk goes on above it.
template <class Visit>
void ForEachGroupAbove(const Component& component, Visit visit) {
    for (Transform* t = &component.transform(); t; t = t->parent())
        if (auto* group = t->gameObject().GetComponent<CanvasGroup>(); group && group->enabled())
            visit(*group);
}
}  // namespace

float CanvasGroup::AlphaAt(const Component& component) {
    // Stays 1 when there is no group; nested groups of 0.5 and 0.5 give 0.25.
    float alpha = 1;
    ForEachGroupAbove(component, [&](const CanvasGroup& group) { alpha *= group.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableAt(const Component& component) {
    bool interactable = true;
    ForEachGroupAbove(component, [&](const CanvasGroup& group) { interactable &= group.interactable; });
    return interactable;
}

bool CanvasGroup::BlocksRaycastsAt(const Component& component) {
    bool blocks = true;
    ForEachGroupAbove(component, [&](const CanvasGroup& group) { blocks &= group.blocksRaycasts; });
    return blocks;
}

}  // namespace engine
