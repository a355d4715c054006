/*
 * Holds what the kinds of enemy share. A completed cut goes through TakeDamage, so it ends in Die
 * by the same path as any other fatal damage, while a cut that merely starts calls Stop. Both are
 * virtual, and derived enemies supply them.
 */
#include "enemies/enemy.h"

#include "core/observer.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "platform/physics/physics.h"
#include "platform/scene/world.h"

namespace game {

// Defined here so the class's virtual table has one home.
Enemy::~Enemy() = default;

void Enemy::Start() { FindPlayer(); }

void Enemy::ListenToCutAndDefeat(SliceableRagdollParent* body) {
    if (body) {
        onStartedSlice_ = body->OnStartedSlice.Add([this] {
            Stop();
            if (emodjiHandler) emodjiHandler->SetEmodji(Emodji::Defeated);
        });
        // With the default 100 hit points the cut leaves 100 − 1000 = −900, a defeat.
        onSliced_ = body->OnSliced.Add([this] {
            if (enemyHealth) enemyHealth->TakeDamage(kSliceDamage);
        });
    }
    if (enemyHealth) onDefeated_ = enemyHealth->OnDefeated.Add([this] { Die(); });
}

void Enemy::FindPlayer() {
    playerHealth = world().FindObjectOfType<HitTarget>();
    player = playerHealth ? &playerHealth->transform() : nullptr;
    playerCamera = engine::Camera::main();
}

void Enemy::SnapToGround(glm::vec3 from, float length, engine::Ray& ray, engine::RaycastHit& hit,
                         engine::Handle<engine::Transform>& ground) {
    // The ray starts 1 unit up, so a length of 3 reaches 2 units below `from`.
    ray = engine::Ray{from + glm::vec3(0, 1, 0), glm::vec3(0, -1, 0)};
    if (!engine::Physics::Raycast(ray, hit, length, engine::LayerMask::Of(kLayerGround),
                                  engine::QueryTriggers::Ignore))
        return;
    ground = hit.transform();
    transform().SetPosition(hit.point);
}

void Enemy::TurnTowardsPlayer(float dt) {
    if (!player) return;
    // Turned about the vertical only: a player on higher ground must not tip the body over.
    glm::vec3 toPlayer = player->position() - transform().position();
    toPlayer.y = 0;
    // Straight above or below the player no direction is left, and normalizing would divide by
    // zero.
    if (glm::length(toPlayer) <= 1e-6f) return;
    const glm::quat facing = engine::LookRotation(glm::normalize(toPlayer));
    // A 0.02 s frame turns 0.04 of the way; the clamp stops frames over 0.5 s from overshooting.
    const float t = glm::clamp(kTurnRate * dt, 0.0f, 1.0f);
    transform().SetRotation(glm::normalize(glm::lerp(transform().rotation(), facing, t)));
}

void Enemy::AnnounceDefeatAndRemove() {
    if (Observer* hub = Observer::Instance()) hub->OnEnemyDefeated.Raise();
    OnDefeated.Raise();
    OnDefeated.Clear();
    world().Destroy(gameObject());
}

}  // namespace game
