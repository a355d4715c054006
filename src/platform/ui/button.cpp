/*
 * Passes a pointer click on to onClick while the button is interactable.
 */
#include "platform/ui/button.h"

namespace engine {

void Button::OnPointerClick() {
    if (IsInteractable()) onClick.Raise();
}

}  // namespace engine
