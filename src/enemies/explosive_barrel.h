#pragma once
// A barrel that explodes when a blade touches it. The blast throws every
// enemy within its radius as a ragdoll, away from the barrel and upwards, and
// hurts it a tenth of a second later; then the barrel disappears in a pooled
// explosion. The hub hears of every blast (`OnBarrelExploded`), which ends the
// player's mid-air hold. A barrel goes off once.

#include <vector>

#include "platform/physics/collider.h"
#include "platform/scene/component.h"

namespace game {

class ExplosiveBarrel : public engine::Component {
    ENGINE_COMPONENT(ExplosiveBarrel)
public:
    static constexpr float kDelay = 0.1f;  ///< s from the blast to the damage and the barrel's removal

    float damageToEnemies = 100.0f;  ///< damage to each enemy collider in range (set in the template)
    float enemyPushVelocity = 6.0f;  ///< m/s scale of the thrown ragdolls' velocity (set in the template)
    float explosionRadius = 4.0f;    ///< m: reach of the blast (set in the template)
    bool isExploded = false;         ///< has gone off; never resets

    ExplosiveBarrel() = default;
    /// Copies the settings; a copy has not gone off.
    ExplosiveBarrel(const ExplosiveBarrel& other);

    /// Room for the colliders of a blast.
    void Awake() override;
    /// A collider carrying a sword: `TryExplode`.
    void OnTriggerEnter(engine::Collider& other) override;
    /// Goes off unless it already has: announces it, throws and hurts the enemies in range.
    void TryExplode();

private:
    void Throw(const engine::Collider& collider);
    void ShowBlastAndHide();

    std::vector<engine::Collider*> inRange_;  // scratch of the blast
};

}  // namespace game
