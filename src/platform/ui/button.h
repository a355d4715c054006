#pragma once
// A button: clicks call its listeners in the order they were added.

#include "platform/scene/event.h"
#include "platform/ui/selectable.h"

namespace engine {

class Button : public Selectable {
    ENGINE_COMPONENT(Button)
public:
    /// Click listeners. `onClick.Clear()` removes all of them.
    Event<> onClick;

    /// A click from the pointer: calls the listeners when the button is interactable.
    void OnPointerClick() override;
    /// Calls the listeners as a click would, whatever the pointer does (scripted presses).
    void Click() { onClick.Raise(); }
};

}  // namespace engine
