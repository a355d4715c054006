/*
 * Counts down a laser's hit points and blows it up at zero. A sword's touch and direct damage both
 * go through TakeDamage, and Explode lets only the first fatal hit through.
 */
#include "boss/robo_laser_health.h"

#include "core/object_pooler.h"
#include "enemies/explosion.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "weapons/sword.h"

namespace game {

RoboLaserHealth::RoboLaserHealth(const RoboLaserHealth& other)
    : Component(other), maxHealth(other.maxHealth), currentHealth(other.maxHealth) {}

void RoboLaserHealth::Awake() { currentHealth = maxHealth; }

void RoboLaserHealth::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().GetComponent<Sword>()) TakeDamage(maxHealth);
}

void RoboLaserHealth::TakeDamage(float damage) {
    // Hits after the blast still count down, but nothing more happens.
    currentHealth -= damage;
    if (currentHealth <= 0) Explode();
}

void RoboLaserHealth::Explode() {
    if (alreadyExploded_) return;
    // Set before the event is raised, so a listener that deals more damage cannot start a second
    // blast.
    alreadyExploded_ = true;
    OnExploded.Raise();
    if (ObjectPooler* pooler = ObjectPooler::Instance())
        if (engine::GameObject* blast = pooler->SpawnObject(kExplosionPool, transform().position()))
            if (auto* explosion = blast->GetComponent<Explosion>()) explosion->PlayParticles();
    // Hidden last, after listeners have run and the blast has taken its position.
    gameObject().SetActive(false);
}

}  // namespace game
