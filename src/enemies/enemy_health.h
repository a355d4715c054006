#pragma once
// An enemy's hit points and the one notification of its defeat.

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace game {

class EnemyHealth : public engine::Component {
    ENGINE_COMPONENT(EnemyHealth)
public:
    float maxHealth = 100.0f;    ///< hit points at creation (set in the template)
    float CurrentHealth = 0.0f;  ///< hit points left; `maxHealth` before the first frame
    bool IsAlive = false;        ///< true before the first frame, false once defeated

    /// Raised once, when health first reaches zero or below.
    engine::Event<> OnDefeated;

    float MaxHealth() const { return maxHealth; }

    /// Full health and alive.
    void Awake() override;
    /// Takes `damage` hit points while alive; at zero or below the enemy is defeated.
    void TakeDamage(float damage);
};

}  // namespace game
