/*
 * Runs the throwing hand as delayed routines around one shared handle, `currentShuriken`.
 * `PrepareNextShuriken` fills it from the pool and `LaunchCurrent` empties it; a single throw
 * launches first and reloads later, while a volley alternates the two for each target. The
 * observer's events switch the superpower effect, whose id is kept so that stars drawn later show
 * it too. `Start` has to record the hand's resting position before a reload moves the hand.
 */
#include "weapons/shuriken_gun.h"

#include <fmt/format.h>
#include "core/animator_hashes.h"
#include "core/object_pooler.h"
#include "core/observer.h"

#include "platform/log/log.h"
#include "platform/physics/physics_layers.h"
#include "platform/tween/tween_engine.h"

namespace game {

// `currentShuriken` and the subscriptions are left out: a copy begins with an empty hand and
// subscribes for itself in `Start`.
ShurikenGun::ShurikenGun(const ShurikenGun& other)
    : Gun(other),
      leftHand(other.leftHand),
      shurikenPlace(other.shurikenPlace),
      actualLaunchDelay(other.actualLaunchDelay),
      reloadDelay(other.reloadDelay),
      reloadTime(other.reloadTime),
      superPowerIndex(other.superPowerIndex),
      handStartPosition(other.handStartPosition) {}

void ShurikenGun::Start() {
    // The aim ray passes through the sword and the stars themselves.
    const int swordLayer = engine::LayerMask::NameToLayer(kSwordLayer);
    layerMask = engine::kAllLayers & ~engine::LayerMask::Of(swordLayer);
    if (leftHand) handStartPosition = leftHand->transform().localPosition();
    // The hand holds one star at a time: its place for it is made now, at load.
    if (engine::Transform* place = shurikenPlace.Get()) place->ReserveChildren(place->childCount() + 1);
    if (Observer* hub = Observer::Instance()) {
        onSuperpowerAdded_ = hub->OnSuperpowerAdded.Add([this](int id) { EnableSuperpower(id); });
        onRestart_ = hub->OnRestartScene.Add([this] { DisableSuperpower(); });
        onWin_ = hub->OnWinLevel.Add([this] { DisableSuperpower(); });
        onLose_ = hub->OnLoseLevel.Add([this] { DisableSuperpower(); });
    }
}

void ShurikenGun::PrepareNextShuriken() {
    // Keeping a star that is already held lets `VolleyRoutine` call this before each launch
    // without drawing one too many.
    if (currentShuriken) return;
    ObjectPooler* pooler = ObjectPooler::Instance();
    engine::GameObject* object = pooler ? pooler->SpawnObject(kShurikenPool) : nullptr;
    if (!object) return;
    Shuriken* shuriken = object->GetComponent<Shuriken>();
    if (!shuriken) {
        engine::Log::Error(
            fmt::format("Pool '{}' handed out '{}' without a Shuriken", kShurikenPool, object->name));
        pooler->ReturnObject(*object, kShurikenPool);
        return;
    }
    object->transform().SetParent(shurikenPlace.Get(), false);
    object->transform().SetLocalPosition(glm::vec3(0));
    object->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    currentShuriken = shuriken;
    if (superPowerIndex != -1)
        if (engine::GameObject* effect = shuriken->GetEffect(superPowerIndex)) effect->SetActive(true);
}

// Launch and reload are timed from the same moment. With the defaults the star leaves at 0.2 s and
// the hand starts to drop at 0.3 s, so the hand is empty by the time the reload asks for a new
// star.
void ShurikenGun::Shot(glm::vec3 toPosition) {
    if (!currentShuriken) return;
    AnimateHandThrow();
    ActualShot(toPosition);
    DelayedReload();
}

void ShurikenGun::MultipleThrow(const std::vector<glm::vec3>& positions) {
    AnimateHandThrow();
    StartRoutine(VolleyRoutine(positions));
}

void ShurikenGun::ResetNextShuriken() {
    // The held star goes back to its pool rather than staying in the hand as a
    // model without behaviour: a pooled object missing its Shuriken would break
    // every later throw that draws it.
    Shuriken* held = currentShuriken.Get();
    currentShuriken = nullptr;
    if (!held) return;
    if (ObjectPooler* pooler = ObjectPooler::Instance())
        pooler->ReturnObject(held->gameObject(), kShurikenPool);
}

void ShurikenGun::AnimateHandThrow() {
    if (leftHand) leftHand->SetTrigger(AnimatorHashes::TapAttack);
}

void ShurikenGun::ActualShot(glm::vec3 point) { StartRoutine(LaunchAfterDelay(point)); }

void ShurikenGun::DelayedReload() { StartRoutine(ReloadRoutine()); }

void ShurikenGun::EnableSuperpower(int id) {
    // The id is stored even when the hand is empty, since `PrepareNextShuriken` reads it for the
    // next star.
    superPowerIndex = id;
    if (Shuriken* held = currentShuriken.Get())
        if (engine::GameObject* effect = held->GetEffect(id)) effect->SetActive(true);
}

void ShurikenGun::DisableSuperpower() {
    // The effect is looked up by the old id, so this has to come before the reset to -1.
    if (Shuriken* held = currentShuriken.Get(); held && superPowerIndex != -1)
        if (engine::GameObject* effect = held->GetEffect(superPowerIndex)) effect->SetActive(false);
    superPowerIndex = -1;
}

engine::Routine ShurikenGun::LaunchAfterDelay(glm::vec3 point) {
    co_await engine::WaitSeconds(actualLaunchDelay);
    LaunchCurrent(point);
}

// With the defaults, counted from the throw: the drop runs from 0.3 to 0.6 s, the new star arrives
// at 0.9 s while the hand is down, and the return ends at 1.2 s.
engine::Routine ShurikenGun::ReloadRoutine() {
    co_await engine::WaitSeconds(reloadDelay);
    if (leftHand) {
        engine::Transform& hand = leftHand->transform();
        engine::TweenEngine::Of(world()).Move(hand, hand.position() - glm::vec3(0, kHandDrop, 0),
                                              0.5f * reloadTime);
    }
    co_await engine::WaitSeconds(reloadTime);
    PrepareNextShuriken();
    if (leftHand)
        engine::TweenEngine::Of(world()).LocalMove(leftHand->transform(), handStartPosition,
                                                   0.5f * reloadTime);
}

// The targets are taken by value because the coroutine outlives the call that started it; a
// reference could dangle during the wait.
engine::Routine ShurikenGun::VolleyRoutine(std::vector<glm::vec3> targets) {
    co_await engine::WaitSeconds(actualLaunchDelay);
    // With three targets, a star already in the hand takes the first and the pool supplies the
    // other two. A target for which the pool hands out nothing gets no star.
    for (const glm::vec3& target : targets) {
        PrepareNextShuriken();
        LaunchCurrent(target);
    }
}

void ShurikenGun::LaunchCurrent(glm::vec3 point) {
    Shuriken* held = currentShuriken.Get();
    if (!held) return;
    currentShuriken = nullptr;
    held->Launch(point);
}

}  // namespace game
