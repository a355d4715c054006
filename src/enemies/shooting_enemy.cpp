/*
 * Stands an enemy on the ground, turns it to the player each update and fires its gun on a
 * randomised timer. The waypoint's event, taken in ListenToWaypoint, leads to TryStartAttack,
 * which sets canAttack for a living enemy; CustomUpdate holds fire until then, and Stop clears the
 * flag again. Aiming and gun holding do not wait for the flag.
 */
#include "enemies/shooting_enemy.h"

#include "core/animator_hashes.h"
#include "core/random.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace game {

// Only settings and part handles are copied. canAttack, shootTimer, parentPoint and the waypoint
// subscription start at their defaults, so a copy stays idle until its own waypoint is connected.
ShootingEnemy::ShootingEnemy(const ShootingEnemy& other)
    : Enemy(other),
      shootPeriod(other.shootPeriod),
      gun(other.gun),
      gunHoldIk(other.gunHoldIk),
      animator(other.animator),
      lookAtTarget(other.lookAtTarget),
      ragdoll(other.ragdoll),
      sliceableRagdollParent(other.sliceableRagdollParent),
      isSpaceShootEnabled(other.isSpaceShootEnabled),
      downGroundRayLength(other.downGroundRayLength) {}

// Defined here so the class's virtual table has one home.
ShootingEnemy::~ShootingEnemy() = default;

void ShootingEnemy::Start() {
    Enemy::Start();
    if (lookAtTarget && playerCamera) lookAtTarget->SetIKTarget(&playerCamera->transform());
    const glm::vec3 from =
        (ragdoll && ragdoll->Spine() ? ragdoll->Spine()->position() : transform().position());
    SnapToGround(from, downGroundRayLength, groundRay, hit, ground);
    ListenToCutAndDefeat(sliceableRagdollParent.Get());
}

void ShootingEnemy::ListenToWaypoint(engine::Component& waypoint, engine::Event<>& playerEntered) {
    parentPoint = waypoint;
    onPlayerEntered_ = playerEntered.Add([this] { TryStartAttack(); });
}

void ShootingEnemy::TryStartAttack() {
    if (!enemyHealth || !enemyHealth->IsAlive) return;
    canAttack = true;
    if (emodjiHandler) emodjiHandler->SetEmodji(Emodji::Angry);
}

void ShootingEnemy::Stop() {
    canAttack = false;
    if (emodjiHandler) emodjiHandler->SetEmodji(Emodji::Damaged);
    if (animator) animator->SetFloat(AnimatorHashes::MotionValue, 0.0f);
}

void ShootingEnemy::CustomUpdate() {
    if (!player || (ragdoll && ragdoll->IsRagdollActive())) {
        if (gunHoldIk) gunHoldIk->CanHold(false);
        if (lookAtTarget) lookAtTarget->CanLookAt(false);
        return;
    }
    if (gunHoldIk) gunHoldIk->CanHold(true);
    if (lookAtTarget) lookAtTarget->CanLookAt(true);
    TurnTowardsPlayer(world().time().deltaTime());
    if (!canAttack || !gun) return;
    if (isSpaceShootEnabled) {
        if (world().input().GetKeyDown(engine::Key::Space)) gun->Fire();
        return;
    }
    const double now = world().time().time();
    if (now <= shootTimer) return;
    // shootTimer starts at 0, so the first shot comes without a pause once the attack begins. With
    // shootPeriod 1 the next one follows 1.5 to 2.5 s later.
    shootTimer = now + shootPeriod + Random::Range(kMinExtraPause, kMaxExtraPause);
    gun->Fire();
}

void ShootingEnemy::Die() {
    if (emodjiHandler) emodjiHandler->SetEmodji(Emodji::Defeated);
    AnnounceDefeatAndRemove();
}

}  // namespace game
