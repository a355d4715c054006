#pragma once
// A two-state switch; a click flips it.

#include "platform/scene/event.h"
#include "platform/ui/selectable.h"

namespace engine {

class Toggle : public Selectable {
    ENGINE_COMPONENT(Toggle)
public:
    /// Raised with the new state whenever it changes through SetIsOn or a click.
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Changes the state; listeners hear of it only when it differs.
    void SetIsOn(bool on);
    /// Changes the state without telling the listeners (screens restoring saved settings).
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    void OnPointerClick() override;

private:
    bool isOn_ = true;
};

}  // namespace engine
