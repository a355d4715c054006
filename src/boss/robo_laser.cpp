/*
 * Aims the laser at its target and runs its attack as a small state machine. StartAttack sets
 * isCharging and starts a routine that adds up frame time. Once the charge passes fullChargeTime,
 * Shoot swaps isCharging for isShooting_, which stays set until StopAttack.
 */
#include "boss/robo_laser.h"

#include "platform/scene/world.h"

namespace game {

RoboLaser::RoboLaser(const RoboLaser& other)
    : MonoCached(other),
      fullChargeTime(other.fullChargeTime),
      laserEffect(other.laserEffect),
      health(other.health),
      lookAtTarget(other.lookAtTarget) {}

void RoboLaser::CustomUpdate() {
    const engine::Transform* target = lookAtTarget.Get();
    if (!target) return;
    const glm::vec3 toTarget = target->position() - transform().position();
    // A target at the laser's own position gives no direction to normalize, so the rotation stays
    // as it was.
    if (glm::length(toTarget) > 1e-6f)
        transform().SetRotation(engine::LookRotation(glm::normalize(toTarget)));
}

void RoboLaser::StartAttack() {
    isCharging = true;
    if (RoboLaserEffect* effect = laserEffect.Get()) effect->StartCharge();
    // A charge of an earlier start that has not yet seen its stop must not run beside this one.
    if (charging_) StopRoutine(charging_);
    charging_ = StartRoutine(ChargeThenShoot());
}

engine::Routine RoboLaser::ChargeThenShoot() {
    chargeTimer = 0;
    while (isCharging) {
        chargeTimer += world().time().deltaTime();
        if (RoboLaserEffect* effect = laserEffect.Get()) effect->Charge(chargeTimer, fullChargeTime);
        // Shoot clears isCharging, which ends the loop. With fullChargeTime 2 and frames of 0.5 s,
        // a sum of exactly 2 keeps charging and 2.5 fires.
        if (chargeTimer > fullChargeTime) Shoot();
        co_await engine::WaitEndOfFrame();
    }
}

void RoboLaser::Shoot() {
    isCharging = false;
    isShooting_ = true;
    if (RoboLaserEffect* effect = laserEffect.Get()) effect->Shoot();
}

void RoboLaser::StopAttack() {
    isCharging = false;
    isShooting_ = false;
    if (RoboLaserEffect* effect = laserEffect.Get()) effect->DisableEffects();
}

}  // namespace game
