#pragma once
// The player's hit points. Every enemy hit costs one point, every sword hit
// heals the upgrade's amount, and two seconds without damage start a smooth
// one-second recovery to full health. The rest of the game only hears about
// health through the hub, as the share of health lost.

#include <limits>

#include "enemies/hit_target.h"
#include "platform/routine/routine.h"
#include "platform/scene/event.h"

namespace game {

class PlayerHealth : public HitTarget {
    ENGINE_COMPONENT(PlayerHealth)
public:
    /// Full health when the upgrade tables cannot be read (logged).
    static constexpr float kFallbackHealth = 3;

    float maxHealth = 0;           ///< hit points; set from the upgrade tables at game start and revival
    float currentHealth = 0;       ///< hit points
    float recoveryTimer = 0;       ///< seconds until the recovery starts; +infinity when none is pending
    float fullRecoveryTime = 2;    ///< seconds of no damage that start the recovery
    float smoothRecoveryTime = 1;  ///< seconds the recovery takes to reach full health

    /// Subscribes to the game start, the revival and the sword hits.
    void Awake() override;
    /// Every physics step: runs the recovery timer down.
    void FixedUpdate() override;

    /// Full health from the player-health upgrade; announces a share lost of 0.
    void SetHealth();
    /// One enemy hit: one point off, the recovery postponed, and the kill at zero.
    void TakeDamage() override;
    /// Starts the smooth recovery to full health (stops a running one first).
    void SmoothRecoverHealth();
    /// (max − current) / (max − 1): 0 at full health, 1 with one point left.
    float ShareLost() const;
    /// True while the smooth recovery is running.
    bool IsRecovering() const { return bool(smoothRecoverHealth); }

private:
    void HealOnHit();
    void StopRecovery();
    engine::Routine RecoverySequence();

    engine::RoutineHandle smoothRecoverHealth;
    bool healTableReported = false;  // the missing-table error is logged once, not on every hit
    engine::Subscription onStartGame, onPlayerReanimate, onSwordHit;
};

}  // namespace game
