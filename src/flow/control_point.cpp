#include "flow/control_point.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"

namespace game {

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

void ControlPoint::Start() { Collect(); }

void ControlPoint::Collect() {
    // Scratch lists: the scene's own objects, read once before the first frame.
    std::vector<StrikingEnemy*> striking;
    std::vector<ShootingEnemy*> shooting;
    std::vector<Obstacle*> sliceable;
    std::vector<Enemy*> all;
    gameObject().GetComponentsInChildren(striking);
    gameObject().GetComponentsInChildren(shooting);
    gameObject().GetComponentsInChildren(sliceable);
    gameObject().GetComponentsInChildren(all);
    strikingEnemies.assign(striking.begin(), striking.end());
    shootingEnemies.assign(shooting.begin(), shooting.end());
    obstacles.assign(sliceable.begin(), sliceable.end());
    AllEnemies.assign(all.begin(), all.end());

    defeatSubscriptions.clear();
    defeatSubscriptions.reserve(all.size() + sliceable.size());
    for (Enemy* enemy : all)
        defeatSubscriptions.push_back(enemy->OnDefeated.Add([this] { UpdateDefeatedEnemiesCount(); }));
    for (Obstacle* obstacle : sliceable)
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
