/*
 * Clears IsAlive before raising OnDefeated, so damage dealt by a listener cannot announce a second
 * defeat.
 */
#include "enemies/enemy_health.h"

namespace game {

void EnemyHealth::Awake() {
    CurrentHealth = maxHealth;
    IsAlive = true;
}

void EnemyHealth::TakeDamage(float damage) {
    if (!IsAlive) return;
    CurrentHealth -= damage;
    if (CurrentHealth > 0) return;
    IsAlive = false;
    OnDefeated.Raise();
}

}  // namespace game
