/*
 * Collects the pickup when a collider whose object carries a Sword enters its trigger. The first
 * such contact sets collected_, reports the position to the hub, starts the scale tweens and
 * schedules the object's deactivation.
 */
#include "ui/sword_pickup.h"

#include "core/observer.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween_engine.h"
#include "weapons/sword.h"

namespace game {

void SwordPickup::OnTriggerEnter(engine::Collider& other) {
    // A blade with two colliders, or one passing through twice, collects once.
    if (collected_ || !other.gameObject().GetComponent<Sword>()) return;
    collected_ = true;
    if (Observer* hub = Observer::Instance()) hub->OnSwordHit(transform().position());
    Announce();
    engine::TweenEngine& tweens = engine::TweenEngine::Of(world());
    tweens.Scale(transform(), other.transform().localScale() + glm::vec3(kSwell), kTweenSeconds);
    tweens.Scale(transform(), glm::vec3(0), kTweenSeconds);
    StartRoutine(DeactivateLater());
}

// The delay leaves the object active while the tweens run; it is then deactivated, not destroyed.
engine::Routine SwordPickup::DeactivateLater() {
    co_await engine::WaitSeconds(kGoneAfter);
    gameObject().SetActive(false);
}

}  // namespace game
