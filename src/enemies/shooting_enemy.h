#pragma once
// The ranged enemy of a waypoint. It stands where the level put it, turns to
// face the player and holds its gun with both hands; once the player has
// entered its waypoint it fires a pooled bullet at irregular intervals (or,
// for testing, on the space key). A cut through its body stops it at once and
// kills it when the pieces are released, as for the melee enemy.

#include "core/look_at_target.h"
#include "enemies/enemy.h"
#include "enemies/enemy_gun.h"
#include "enemies/gun_hold_ik.h"
#include "enemies/ragdoll.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "platform/animation/animator.h"

namespace game {

class ShootingEnemy : public Enemy {
    ENGINE_COMPONENT(ShootingEnemy)
public:
    static constexpr float kMinExtraPause = 0.5f;  ///< s: least time added to `shootPeriod` per shot
    static constexpr float kMaxExtraPause = 1.5f;  ///< s: most time added to `shootPeriod` per shot

    float shootPeriod = 1.0f;                                       ///< s: base time between shots
    engine::Handle<EnemyGun> gun;                                   ///< the gun (set in the template)
    engine::Handle<GunHoldIK> gunHoldIk;                            ///< both hands on the gun
    engine::Handle<engine::Animator> animator;                      ///< the body's animator
    engine::Handle<LookAtTarget> lookAtTarget;                      ///< head aiming
    engine::Handle<Ragdoll> ragdoll;                                ///< the body's ragdoll
    engine::Handle<SliceableRagdollParent> sliceableRagdollParent;  ///< the body's slicing
    bool isSpaceShootEnabled = false;          ///< fires on the space key instead of its timer
    engine::Ray groundRay;                     ///< scratch of the ground probe
    engine::RaycastHit hit;                    ///< scratch of the ground probe
    float downGroundRayLength = 5.0f;          ///< units the ground probe reaches
    engine::Handle<engine::Transform> ground;  ///< the ground found by the probe
    bool canAttack = false;                    ///< fires; set when the player enters the waypoint
    double shootTimer = 0;                     ///< game s: earliest time of the next shot
    /// The waypoint among its ancestors, which tells it when the player has arrived.
    engine::Handle<engine::Component> parentPoint;

    ShootingEnemy() = default;
    ShootingEnemy(const ShootingEnemy& other);
    ~ShootingEnemy() override;

    /// Player, head aim, ground snap and the slicing and defeat subscriptions.
    void Start() override;
    /// Called by the waypoint holding it: `TryStartAttack` runs when `playerEntered` is raised.
    void ListenToWaypoint(engine::Component& waypoint, engine::Event<>& playerEntered);
    /// The player is at the waypoint: if alive, starts firing and looks angry.
    void TryStartAttack();
    /// Fires no more; looks hurt.
    void Stop() override;
    /// Faces the player, holds the gun and fires when its time has come.
    void CustomUpdate() override;

private:
    void Die() override;

    engine::Subscription onPlayerEntered_;
};

}  // namespace game
