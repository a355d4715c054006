/*
 * Joins a widget's own flag, active state and canvas groups into one answer.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(*this);
}

}  // namespace engine
