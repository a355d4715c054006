/*
 * Drives a melee enemy through flags shared by its methods. Launch has to come before
 * TryStartRunNAttack, which sets canMove and canAttack; CustomUpdate then moves the enemy towards
 * targetPlace. OnTriggerStay ends the run at the spot, fixes the spot through hasArrived and
 * starts LandStrike on a timer. LandStrike reads canAttack again after its delay, so Stop or the
 * player's death cancels a swing under way.
 */
#include "enemies/striking_enemy.h"

#include "core/animator_hashes.h"
#include "core/observer.h"
#include "core/random.h"
#include "platform/scene/world.h"

namespace game {

// A new setting has to be added to this list by hand, or copies get its default. Run state such as
// canMove, hasArrived and launchedFromControlPoint is left out, so a copy starts idle and
// unlaunched.
StrikingEnemy::StrikingEnemy(const StrikingEnemy& other)
    : Enemy(other),
      attackPeriod(other.attackPeriod),
      movementSpeed(other.movementSpeed),
      animator(other.animator),
      lookAtTarget(other.lookAtTarget),
      ragdoll(other.ragdoll),
      sliceableRagdollParent(other.sliceableRagdollParent),
      downGroundRayLength(other.downGroundRayLength),
      isMovementBlocked(other.isMovementBlocked),
      isAttackBlocked(other.isAttackBlocked),
      movementTypeValue(other.movementTypeValue) {}

void StrikingEnemy::Awake() {
    // Clears canAttack but not canMove: an enemy still running goes on to its spot.
    if (Observer* hub = Observer::Instance())
        onPlayerKilled_ = hub->OnPlayerKilled.Add([this] { canAttack = false; });
}

void StrikingEnemy::Start() {
    Enemy::Start();
    targetSideOffset = Random::Range(-kSideOffsetRange, kSideOffsetRange);
    if (lookAtTarget && playerCamera) lookAtTarget->SetIKTarget(&playerCamera->transform());
    SnapToGround();
    ListenToCutAndDefeat(sliceableRagdollParent.Get());
}

void StrikingEnemy::SnapToGround() {
    const glm::vec3 from =
        (ragdoll && ragdoll->Spine() ? ragdoll->Spine()->position() : transform().position());
    Enemy::SnapToGround(from, downGroundRayLength, groundRay, hit, ground);
}

void StrikingEnemy::Launch() {
    launchedFromControlPoint = true;
    OnStartAttack.Raise();
}

void StrikingEnemy::TryStartRunNAttack() {
    const bool alive = enemyHealth && enemyHealth->IsAlive;
    // An arena enemy can be launched while isMovementBlocked still holds it; ArenaController
    // clears the flag and calls this again.
    if (!alive || !launchedFromControlPoint || isMovementBlocked) return;
    canMove = true;
    canAttack = true;
    if (engine::Animator* body = animator.Get()) {
        body->SetFloat(AnimatorHashes::MotionValue, movementTypeValue);
        // From a random point of the clip, so enemies launched together do not run in step.
        const engine::AnimatorStateInfo state = body->GetCurrentAnimatorStateInfo(0);
        if (state.fullPathHash != 0) body->Play(state.fullPathHash, 0, Random::Range(0.0f, 1.0f));
    }
}

void StrikingEnemy::Stop() {
    canMove = false;
    canAttack = false;
    if (animator) animator->SetFloat(AnimatorHashes::MotionValue, 0.0f);
}

glm::vec3 StrikingEnemy::ComputeTargetPlace() const {
    if (!player) return transform().position();
    const engine::Transform& view = playerCamera ? playerCamera->transform() : *player;
    glm::vec3 place = player->position() + kSpotDistance * view.forward() + targetSideOffset * view.right();
    // A tilted camera would lift or sink the spot, so the height is the player's. With the player
    // at (0, 0, 0), forward (0, 0, 1), right (1, 0, 0) and offset 1.5, the spot is (1.5, 0, 6).
    place.y = player->position().y;
    return place;
}

void StrikingEnemy::CustomUpdate() {
    if (!player || (ragdoll && ragdoll->IsRagdollActive())) {
        if (lookAtTarget) lookAtTarget->CanLookAt(false);
        return;
    }
    // Once it has stood at its spot the spot stays put: the camera turning to the
    // enemy would otherwise carry the spot away from it, out of striking distance.
    if (!hasArrived) targetPlace = ComputeTargetPlace();
    const glm::vec3 toPlace = targetPlace - transform().position();
    // Normalizing a zero vector would give NaN and spoil the position.
    const glm::vec3 d = glm::length(toPlace) > 1e-6f ? glm::normalize(toPlace) : glm::vec3(0);
    if (lookAtTarget) lookAtTarget->CanLookAt(true);
    const float dt = world().time().deltaTime();
    if (!(sliceableRagdollParent && sliceableRagdollParent->IsInSlicePose())) TurnTowardsPlayer(dt);
    if (canMove) transform().SetPosition(transform().position() + d * movementSpeed * dt);
}

void StrikingEnemy::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    // With a period of 1, entering at 10.0 allows the first strike after 10.5; entering again
    // restarts the wait.
    attackTimer = world().time().time() + 0.5 * attackPeriod;
}

void StrikingEnemy::OnTriggerStay(engine::Collider& other) {
    if (glm::distance(transform().position(), targetPlace) > kStandRadius) return;
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    canMove = false;
    hasArrived = true;
    if (animator) animator->SetFloat(AnimatorHashes::MotionValue, 0.0f);
    if (!canAttack || isAttackBlocked) return;
    const double now = world().time().time();
    if (now <= attackTimer) return;
    // Counted from now, not from the old timer, so a late strike does not bring the next one
    // closer: at 10.6 with a period of 1, the next comes after 11.6.
    attackTimer = now + attackPeriod;
    if (animator) animator->SetTrigger(AnimatorHashes::Attack);
    StartRoutine(LandStrike());
}

engine::Routine StrikingEnemy::LandStrike() {
    co_await engine::WaitSeconds(kStrikeLandDelay);
    // A swing does not land if the enemy was stopped, sliced or the player killed meanwhile.
    if (!canAttack) co_return;
    OnAttack.Raise();
    if (playerHealth) playerHealth->TakeDamage();
}

void StrikingEnemy::Die() { AnnounceDefeatAndRemove(); }

}  // namespace game
