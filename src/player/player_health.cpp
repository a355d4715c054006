/*
 * Keeps the player's hit points and reports their changes through the hub. A hit lowers the
 * health, cancels a running recovery and sets a countdown; the physics steps run that countdown
 * out and start a routine that raises the health frame by frame. Sword hits heal in between
 * without touching the countdown. `SetHealth` has to come first, since `maxHealth` bounds both the
 * healing and the recovery.
 */
#include "player/player_health.h"

#include <fmt/format.h>
#include <algorithm>
#include <exception>
#include <glm/common.hpp>

#include "core/observer.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "progression/game_constants.h"

namespace game {

void PlayerHealth::Awake() {
    Observer* hub = Observer::Instance();
    if (!hub) return;
    onStartGame = hub->OnStartGame.Add([this] { SetHealth(); });
    onPlayerReanimate = hub->OnPlayerReanimate.Add([this] { SetHealth(); });
    onSwordHit = hub->OnSwordHit.Add([this](glm::vec3) { HealOnHit(); });
}

void PlayerHealth::FixedUpdate() {
    recoveryTimer -= world().time().deltaTime();
    if (recoveryTimer > 0) return;
    // Infinity less a time step is still infinity, so the recovery starts once and then waits for
    // `TakeDamage` to set a finite time again.
    recoveryTimer = std::numeric_limits<float>::infinity();
    SmoothRecoverHealth();
}

void PlayerHealth::SetHealth() {
    float health = kFallbackHealth;
    try {
        health = float(GameConstants::PlayerHealth());
    } catch (const std::exception& error) {
        engine::Log::Error(
            fmt::format("PlayerHealth: the player-health upgrade could not be read ({}); "
                        "full health is {}",
                        error.what(), kFallbackHealth));
    }
    // The share lost divides by full health minus one: a table that gives one
    // point or less still plays, but the vignette shows the loss coarsely.
    if (health <= 1)
        engine::Log::Warning(
            fmt::format("PlayerHealth: full health {} from the upgrade table should be above 1", health));
    maxHealth = health;
    currentHealth = health;
    if (Observer* hub = Observer::Instance()) hub->OnPlayerDamaged.Raise(ShareLost());
}

void PlayerHealth::TakeDamage() {
    currentHealth -= 1;
    Observer* hub = Observer::Instance();
    if (hub) hub->OnPlayerDamaged.Raise(ShareLost());
    recoveryTimer = fullRecoveryTime;
    // A recovery left running would pull the health back up during the new wait.
    StopRecovery();
    if (currentHealth <= 0 && hub) hub->OnPlayerKilled.Raise();
}

float PlayerHealth::ShareLost() const {
    // Full health of one point (or none yet) would divide by zero or flip the sign.
    const float span = std::max(maxHealth - 1, 1.0f);
    // With 3 points in full, the first hit gives (3 - 2) / 2 = 0.5 and the second gives 1.
    return (maxHealth - currentHealth) / span;
}

void PlayerHealth::HealOnHit() {
    float heal = 0;
    try {
        heal = GameConstants::HealOnHit();
    } catch (const std::exception& error) {
        if (!healTableReported)
            engine::Log::Error(
                fmt::format("PlayerHealth: the heal-on-hit upgrade could not be read ({}); hits heal nothing",
                            error.what()));
        healTableReported = true;
    }
    // After a failed table read `heal` is still 0, so the health stays put but the share is
    // announced all the same.
    currentHealth = glm::clamp(currentHealth + heal, 0.0f, std::max(maxHealth, 0.0f));
    if (Observer* hub = Observer::Instance()) hub->OnPlayerHealed.Raise(ShareLost());
}

void PlayerHealth::SmoothRecoverHealth() {
    StopRecovery();
    smoothRecoverHealth = StartRoutine(RecoverySequence());
}

void PlayerHealth::StopRecovery() {
    if (smoothRecoverHealth) StopRoutine(smoothRecoverHealth);
    smoothRecoverHealth = {};
}

engine::Routine PlayerHealth::RecoverySequence() {
    // Applying the cumulative share to the current value each frame eases out.
    float elapsed = 0;
    while (true) {
        elapsed += world().time().deltaTime();
        const float share = std::min(elapsed / smoothRecoveryTime, 1.0f);
        // With 0.1 s frames and a 1 s recovery the gap shrinks by 0.9, then by 0.8, leaving 0.72
        // of it after two frames; a share of 1 lands on full health.
        currentHealth = glm::mix(currentHealth, maxHealth, share);
        if (Observer* hub = Observer::Instance()) hub->OnPlayerRecovering.Raise(share);
        // Waiting before the exit test means the handle is cleared at least a frame after
        // `SmoothRecoverHealth` has stored it.
        co_await engine::NextFrame();
        if (elapsed >= smoothRecoveryTime) break;
    }
    smoothRecoverHealth = {};
}

}  // namespace game
