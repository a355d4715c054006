#pragma once
// Base of the widgets the pointer works: buttons, toggles and sliders.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/graphic.h"

namespace engine {

class Selectable : public Component {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;  ///< the graphic that shows its state (usually its image)

    /// Interactable, active and enabled, and no enclosing canvas group locks it.
    bool IsInteractable() const;
    /// The pointer was pressed and released over this widget (the event system calls it).
    virtual void OnPointerClick() {}
};

}  // namespace engine
