#pragma once
// What the enemies strike: the player's hit points. The player implements it,
// and an enemy finds it in the scene by this type, so the enemies need
// nothing of the player but this one operation and the object it sits on.

#include "platform/scene/component.h"

namespace game {

class HitTarget : public engine::Component {
public:
    /// One landed strike: one hit point off.
    virtual void TakeDamage() = 0;
};

}  // namespace game
