#pragma once
// Fades and locks a whole user-interface subtree at once.

#include "platform/scene/component.h"

namespace engine {

class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup)
public:
    float alpha = 1;             ///< multiplies the alpha of every graphic below
    bool interactable = true;    ///< false: buttons, toggles and sliders below take no clicks
    bool blocksRaycasts = true;  ///< false: graphics below let the pointer through

    /// Product of the alphas of the groups on `component`'s object and its ancestors.
    static float AlphaAt(const Component& component);
    /// False when a group on the object or an ancestor is not interactable.
    static bool InteractableAt(const Component& component);
    /// False when a group on the object or an ancestor does not block raycasts.
    static bool BlocksRaycastsAt(const Component& component);
};

}  // namespace engine
