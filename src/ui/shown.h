#pragma once
// Showing and hiding the parts of a screen, which may be missing from its content.

#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"

namespace game {

/// Activates or deactivates `object`; nothing when there is none.
inline void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

/// The object carrying `component`, or null when the component is gone.
template <class C>
engine::GameObject* ObjectOf(const engine::Handle<C>& component) {
    C* found = component.Get();
    return found ? &found->gameObject() : nullptr;
}

}  // namespace game
