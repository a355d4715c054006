#pragma once
// A laser on the robot's body: it keeps turning to the player's camera,
// charges for `fullChargeTime` when the robot starts it, then fires its beam
// until the robot stops it. The robot hurts the player while any beam is on.
// A laser is started again after every stun, and charges from zero each time.

#include "boss/robo_laser_effect.h"
#include "boss/robo_laser_health.h"
#include "core/mono_cached.h"
#include "platform/scene/transform.h"

namespace game {

class RoboLaser : public MonoCached {
    ENGINE_COMPONENT(RoboLaser)
public:
    float fullChargeTime = 2;                     ///< seconds of charge before the beam (set in the template)
    engine::Handle<RoboLaserEffect> laserEffect;  ///< its looks (set in the template)
    engine::Handle<RoboLaserHealth> health;       ///< its hit points (set in the template)
    engine::Handle<engine::Transform>
        lookAtTarget;         ///< what it aims at: the player's camera (the robot sets it)
    bool isCharging = false;  ///< between the start and the beam
    float chargeTimer = 0;    ///< seconds charged so far

    RoboLaser() = default;
    /// A copy starts idle.
    RoboLaser(const RoboLaser& other);

    RoboLaserHealth* Health() const { return health.Get(); }
    bool IsShooting() const { return isShooting_; }
    /// The mounting point it was placed at, or null before the robot placed it.
    engine::Transform* Center() const { return center_.Get(); }
    void SetCenter(engine::Transform* place) { center_ = place; }
    void SetTarget(engine::Transform* target) { lookAtTarget = target; }

    /// Charges from zero, then fires.
    void StartAttack();
    /// No charge, no beam, effects hidden.
    void StopAttack();
    /// Turns to `lookAtTarget`.
    void CustomUpdate() override;

private:
    engine::Routine ChargeThenShoot();
    void Shoot();

    bool isShooting_ = false;
    engine::Handle<engine::Transform> center_;
    engine::RoutineHandle charging_;
};

}  // namespace game
