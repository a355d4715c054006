/*
 * A sword's touch leads to TryExplode, which announces the blast, collects the colliders in range
 * and throws those whose object has health. The throw happens at once, while damage and the
 * visible blast go through After. Delayed actions hold handles and test them when they run, since
 * the enemy or the barrel may be gone by then.
 */
#include "enemies/explosive_barrel.h"

#include "core/object_pooler.h"
#include "core/observer.h"
#include "core/useful_methods.h"
#include "enemies/enemy_health.h"
#include "enemies/explosion.h"
#include "enemies/ragdoll.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "weapons/sword.h"

namespace game {

namespace {

// A delay through the scene's shared delayed calls; at once in a scene without them.
void After(float delay, DelayedAction action) {
    // Without the shared delays the action runs inside this call, so the damage lands before Throw
    // returns.
    if (UsefulMethods* delays = UsefulMethods::Instance())
        delays->DelayedCall(delay, std::move(action));
    else
        action();
}

}  // namespace

// isExploded and the scratch list are left at their defaults, so a copy made from a spent barrel
// can still explode.
ExplosiveBarrel::ExplosiveBarrel(const ExplosiveBarrel& other)
    : Component(other),
      damageToEnemies(other.damageToEnemies),
      enemyPushVelocity(other.enemyPushVelocity),
      explosionRadius(other.explosionRadius) {}

void ExplosiveBarrel::Awake() { inRange_.reserve(64); }

void ExplosiveBarrel::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().GetComponent<Sword>()) TryExplode();
}

void ExplosiveBarrel::TryExplode() {
    if (isExploded) return;
    if (Observer* hub = Observer::Instance()) hub->OnBarrelExploded.Raise();
    isExploded = true;
    inRange_.clear();
    engine::Physics::OverlapSphere(transform().position(), explosionRadius, inRange_);
    // Thrown in the order found: an enemy with two colliders in range is thrown and hurt twice.
    for (const engine::Collider* collider : inRange_) Throw(*collider);
    engine::Handle<ExplosiveBarrel> self(this);
    After(kDelay, [self] {
        if (ExplosiveBarrel* barrel = self.Get()) barrel->ShowBlastAndHide();
    });
}

void ExplosiveBarrel::Throw(const engine::Collider& collider) {
    engine::GameObject& struck = collider.gameObject();
    auto* health = struck.GetComponent<EnemyHealth>();
    if (!health) return;
    const glm::vec3 away = struck.transform().position() - transform().position();
    const float distance = glm::length(away);
    // An enemy 3 units away along x gets (1, 0, 0) + (0, 1, 0) = (1, 1, 0), or (6, 6, 0) at a push
    // of 6. At distance 0 it goes straight up, which avoids dividing by zero.
    const glm::vec3 direction = (distance > 0 ? away / distance : glm::vec3(0)) + glm::vec3(0, 1, 0);
    if (Ragdoll* ragdoll = struck.GetComponentInChildren<Ragdoll>(); ragdoll && ragdoll->IsValid()) {
        ragdoll->SetRagdollEnabled(true);
        ragdoll->SetVelocities(direction * enemyPushVelocity);
    }
    engine::Handle<EnemyHealth> target(health);
    // Copied so that the delayed action does not need the barrel.
    const float damage = damageToEnemies;
    After(kDelay, [target, damage] {
        if (EnemyHealth* hurt = target.Get()) hurt->TakeDamage(damage);
    });
}

void ExplosiveBarrel::ShowBlastAndHide() {
    const glm::vec3 place = transform().position() + transform().up();
    if (ObjectPooler* pooler = ObjectPooler::Instance())
        if (engine::GameObject* blast = pooler->SpawnObject(Explosion::kPoolTag, place))
            if (auto* explosion = blast->GetComponent<Explosion>()) explosion->PlayParticles();
    gameObject().SetActive(false);
}

}  // namespace game
