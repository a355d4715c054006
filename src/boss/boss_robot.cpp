/*
 * Drives the fight from the greeting to the defeat. Greeting mounts the lasers, raises the model
 * and schedules StartAttack; each blast then stops the lasers, adds to the defeated count and
 * schedules StartAttack again, until the count reaches the number of active lasers. CustomUpdate
 * runs beside this and turns beam time into hits on the player. These steps share activeLasers,
 * which must be filled before an attack starts and keeps blown-up lasers, so its size stays the
 * target for the count.
 */
#include "boss/boss_robot.h"

#include <fmt/format.h>
#include <algorithm>

#include "boss/lightning_holder.h"
#include "boss/robot_limbs_switcher.h"
#include "core/object_pooler.h"
#include "core/observer.h"
#include "core/random.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"
#include "progression/player_progress.h"

namespace game {

// Template settings are taken over, with the laser table shared through its pointer; counters,
// lists and subscriptions begin empty.
BossRobot::BossRobot(const BossRobot& other)
    : Enemy(other),
      activateAllLasers(other.activateAllLasers),
      damagePeriod(other.damagePeriod),
      animator(other.animator),
      lookAtTarget(other.lookAtTarget),
      robotLimbs(other.robotLimbs),
      laserPlaces(other.laserPlaces),
      allLasers(other.allLasers),
      laserCountProgression(other.laserCountProgression) {}

void BossRobot::Awake() {
    activeLasers.reserve(allLasers.size());
    freePlaces.reserve(laserPlaces.size());
    onLaserExploded_.reserve(allLasers.size());
}

void BossRobot::Start() {
    // The base start comes first because it finds the player, whose camera is used below.
    Enemy::Start();
    if (engine::Animator* model = animator.Get()) {
        model->SetEnabled(false);
        model->transform().SetLocalPosition(kHiddenPosition);
    }
    if (LookAtTarget* look = lookAtTarget.Get()) {
        look->SetIKTarget(playerCamera ? &playerCamera->transform() : nullptr);
        look->CanLookAt(true);
    }
    // Hiding waits for Start because the hint hand gathers the active lasers in its Awake.
    for (const auto& laser : allLasers)
        if (RoboLaser* each = laser.Get()) each->gameObject().SetActive(false);
}

void BossRobot::GreetNStartAttack() {
    if (greeted_) return;
    greeted_ = true;
    SetUpLasers();
    if (engine::Animator* model = animator.Get()) {
        model->SetEnabled(true);
        engine::TweenEngine::Of(world()).LocalMove(model->transform(), kRisenPosition, kRiseTime);
    }
    StartRoutine(StartAttackAfter(kAttackAfterGreet));
}

engine::Routine BossRobot::StartAttackAfter(float seconds) {
    co_await engine::WaitSeconds(seconds);
    StartAttack();
}

int BossRobot::UpdateActiveLasersCount(int currentUILevel) const {
    return laserCountProgression ? laserCountProgression->LaserCountFor(currentUILevel) : 1;
}

void BossRobot::CacheFreePlace() { freePlaces.assign(laserPlaces.begin(), laserPlaces.end()); }

void BossRobot::SetUpLasers() {
    CacheFreePlace();
    if (allLasers.empty() || laserPlaces.empty()) {
        engine::Log::Error(
            fmt::format("BossRobot '{}': no lasers or no places to mount them", gameObject().name));
        return;
    }
    const int level = PlayerProgress::CurrentUILevel();
    int count = int(allLasers.size());
    if (!activateAllLasers) {
        count = UpdateActiveLasersCount(level);
        // The guard above ensures that both lists have a first entry, so level 1 can use them
        // without the clamp. With activateAllLasers set, this case is skipped.
        if (level == 1) {
            ActivateOnlyHeadLaser();
            return;
        }
    }
    // More lasers than the robot owns or has places for: as many as both allow.
    count = std::clamp(count, 0, int(std::min(allLasers.size(), laserPlaces.size())));
    ActivateLasers(count);
}

void BossRobot::ActivateLasers(int count) {
    for (int index = 0; index < count; ++index) {
        // Drawing from a shrinking list uses each place at most once: with 4 places and 2 lasers
        // the draws are Range(0, 4), then Range(0, 3). The clamped count keeps the list from
        // running out.
        const int place = Random::Range(0, int(freePlaces.size()));
        ActivateLaser(index, place);
        freePlaces.erase(freePlaces.begin() + place);
    }
}

void BossRobot::ActivateLaser(int laserIndex, int placeIndex) {
    RoboLaser* laser = allLasers[std::size_t(laserIndex)].Get();
    engine::Transform* place = freePlaces[std::size_t(placeIndex)].Get();
    if (!laser || !place) return;
    // Mounted before it shows: its trigger takes its size from the scale of the body it sits on.
    engine::Transform& mount = laser->transform();
    // The laser becomes a sibling of the mounting point, so the point's own local position and
    // rotation put it on the same spot.
    mount.SetParent(place->parent(), false);
    mount.SetLocalPosition(place->localPosition());
    mount.SetLocalRotation(place->localRotation());
    // The hint hand reads this point's name when it chooses its first laser.
    laser->SetCenter(place);
    laser->gameObject().SetActive(true);
    laser->SetTarget(playerCamera ? &playerCamera->transform() : nullptr);
    if (RoboLaserHealth* health = laser->Health())
        onLaserExploded_.push_back(health->OnExploded.Add([this] { StopAttackNGetDamage(); }));
    activeLasers.emplace_back(laser);
}

void BossRobot::StartAttack() {
    // The restart scheduled by the last blast ends here; with no laser mounted, 0 >= 0 ends the
    // attack too.
    if (defeatedLasersCount >= int(activeLasers.size())) return;
    for (const auto& handle : activeLasers) {
        RoboLaser* laser = handle.Get();
        const RoboLaserHealth* health = laser ? laser->Health() : nullptr;
        if (laser && !(health && health->AlreadyExploded())) laser->StartAttack();
    }
}

void BossRobot::StopAttackNGetDamage() {
    for (const auto& handle : activeLasers)
        if (RoboLaser* laser = handle.Get()) laser->StopAttack();
    if (engine::Animator* model = animator.Get()) model->SetTrigger(kHitReaction);
    StartRoutine(StartAttackAfter(kStunTime));
    ++defeatedLasersCount;
    if (defeatedLasersCount >= int(activeLasers.size())) OnDefeated.Raise();
}

const RoboLaser* BossRobot::FirstShootingLaser() const {
    for (const auto& handle : activeLasers)
        if (const RoboLaser* laser = handle.Get(); laser && laser->IsShooting()) return laser;
    return nullptr;
}

void BossRobot::CustomUpdate() {
    // The timer keeps its value while no beam is on: at a period of 1, 0.6 s of beam, a pause and
    // a little over 0.4 s more make one hit.
    if (activeLasers.empty() || !FirstShootingLaser()) return;
    // A player already down (the survive offer on screen) is hit no more.
    if (const Observer* hub = Observer::Instance(); hub && hub->IsPlayerKilled) return;
    // However many beams are on, the time runs once.
    damageTimer += world().time().deltaTime();
    if (damageTimer <= damagePeriod) return;
    // The overshoot is dropped: with 0.3 s frames and a period of 1, the hit falls at 1.2 s and
    // counting restarts from 0.
    damageTimer = 0;
    if (HitTarget* target = playerHealth.Get()) target->TakeDamage();
}

void BossRobot::ReplaceModel() {
    ObjectPooler* pooler = ObjectPooler::Instance();
    engine::GameObject* copy = pooler ? pooler->SpawnObject(kBreakablePool, transform().position()) : nullptr;
    // On a failed first call breakableCopy_ stays null, and the fight handler then searches the
    // whole scene for a head.
    if (!copy) {
        engine::Log::Error(fmt::format("BossRobot '{}': no breakable copy in the pools", gameObject().name));
        return;
    }
    breakableCopy_ = copy;
    if (auto* lightning = copy->GetComponent<LightningHolder>()) lightning->LightUp();
    copy->transform().SetRotation(transform().rotation());
    auto* pieces = copy->GetComponentInChildren<RobotLimbs>(true);
    if (RobotLimbs* intact = robotLimbs.Get(); intact && pieces)
        RobotLimbsSwitcher::SwitchToPieces(*intact, *pieces);
}

}  // namespace game
