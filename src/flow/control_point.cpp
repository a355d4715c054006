#include "flow/control_point.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "services/control_point_index.h"

namespace game {

namespace {
// Analytics report a waypoint by its index in the route, through the services'
// reader, which cannot see this class. Installed while the program starts:
// every program that holds waypoints links this file.
[[maybe_unused]] const bool controlPointIndexInstalled =
    (ControlPointIndex::Install([](const ControlPoint& point) { return point.IndexInPlayerPath; }), true);
}  // namespace

ControlPoint::ControlPoint(const ControlPoint& other)
    : engine::Component(other),
      MoveTypeToNextPoint(other.MoveTypeToNextPoint),
      playerPosition(other.playerPosition),
      IndexInPlayerPath(other.IndexInPlayerPath) {}

bool ControlPoint::HasEnemies() const {
    const int defeatedEnemies = defeatedEnemiesCount - slicedObstaclesCount;
    return !AllEnemies.empty() && defeatedEnemies != int(AllEnemies.size());
}

bool ControlPoint::IsCleared() const {
    return defeatedEnemiesCount >= int(AllEnemies.size() + obstacles.size());
}

void ControlPoint::Awake() { Gather(); }

void ControlPoint::Start() { Collect(); }

void ControlPoint::Gather() {
    // Into kept scratch lists: gathered once at load to size them, so the
    // gathering in Start, in the first frame of play, reuses their room.
    gatheredStriking_.clear();
    gatheredShooting_.clear();
    gatheredObstacles_.clear();
    gatheredAll_.clear();
    gameObject().GetComponentsInChildren(gatheredStriking_);
    gameObject().GetComponentsInChildren(gatheredShooting_);
    gameObject().GetComponentsInChildren(gatheredObstacles_);
    gameObject().GetComponentsInChildren(gatheredAll_);
    strikingEnemies.reserve(gatheredStriking_.size());
    shootingEnemies.reserve(gatheredShooting_.size());
    obstacles.reserve(gatheredObstacles_.size());
    AllEnemies.reserve(gatheredAll_.size());
    defeatSubscriptions.reserve(gatheredAll_.size() + gatheredObstacles_.size());
}

void ControlPoint::Collect() {
    Gather();
    strikingEnemies.assign(gatheredStriking_.begin(), gatheredStriking_.end());
    shootingEnemies.assign(gatheredShooting_.begin(), gatheredShooting_.end());
    obstacles.assign(gatheredObstacles_.begin(), gatheredObstacles_.end());
    AllEnemies.assign(gatheredAll_.begin(), gatheredAll_.end());

    defeatSubscriptions.clear();
    for (Enemy* enemy : gatheredAll_)
        defeatSubscriptions.push_back(enemy->OnDefeated.Add([this] { UpdateDefeatedEnemiesCount(); }));
    // Shooting enemies start firing when the player arrives here; each holds its own subscription.
    for (ShootingEnemy* shooter : gatheredShooting_) shooter->ListenToWaypoint(*this, OnPlayerEntered);
    for (Obstacle* obstacle : gatheredObstacles_)
        defeatSubscriptions.push_back(obstacle->OnSliced.Add([this] {
            ++slicedObstaclesCount;
            UpdateDefeatedEnemiesCount();
        }));
}

void ControlPoint::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    // A second collider of the player, or the player stepping out and back in,
    // must not release the waypoint again nor pass it twice.
    if (playerEntered) return;
    playerEntered = true;
    if (!OnPlayerEntered.Empty()) OnPlayerEntered.Raise();
    if (Observer* hub = Observer::Instance()) hub->OnPointStarted.Raise(*this);
    TryMovePlayerToShootingEnemies();
    for (const auto& enemy : strikingEnemies) {
        if (StrikingEnemy* melee = enemy.Get()) {
            melee->Launch();
            melee->TryStartRunNAttack();
        }
    }
    if ((AllEnemies.empty() && obstacles.empty()) || IsCleared()) RaisePassed();
}

void ControlPoint::UpdateDefeatedEnemiesCount() {
    ++defeatedEnemiesCount;
    // Targets felled before the player arrives (a barrel, a shuriken) are
    // counted, but the waypoint is passed only once the player is here: the
    // entry passes an already cleared waypoint.
    if (!playerEntered) return;
    TryMovePlayerToShootingEnemies();
    if (IsCleared()) {
        if (Observer* hub = Observer::Instance()) hub->OnShootinEnemiesDead.Raise();
        RaisePassed();
    }
}

void ControlPoint::TryMovePlayerToShootingEnemies() {
    for (const auto& enemy : strikingEnemies) {
        const StrikingEnemy* melee = enemy.Get();
        const EnemyHealth* health = melee ? melee->EnemyHealth() : nullptr;
        if (health && health->IsAlive) return;
    }
    if (shootingEnemies.empty()) return;
    if (Observer* hub = Observer::Instance()) hub->OnShootingEnemiesLeft.Raise();
}

void ControlPoint::RaisePassed() {
    if (Observer* hub = Observer::Instance()) hub->OnPointPassed.Raise(*this);
}

}  // namespace game
