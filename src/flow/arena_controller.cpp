#include "flow/arena_controller.h"

#include "core/observer.h"
#include "core/random.h"

namespace game {

namespace {

bool IsDefeated(const engine::Handle<StrikingEnemy>& enemy) {
    const StrikingEnemy* melee = enemy.Get();
    return !melee || (melee->EnemyHealth() && !melee->EnemyHealth()->IsAlive);
}

}  // namespace

void ArenaController::Start() {
    for (const auto& enemy : enemies)
        if (StrikingEnemy* melee = enemy.Get()) melee->isMovementBlocked = true;
    arenaEnemies = enemies;
    Observer* hub = Observer::Instance();
    if (!hub) return;
    onStartGame = hub->OnStartGame.Add([this] {
        if (engine::Collider* trigger = controlPointCollider.Get()) trigger->SetEnabled(true);
        NextEnemy();
    });
    onEnemyDefeated = hub->OnEnemyDefeated.Add([this] { NextEnemy(); });
}

bool ArenaController::AllDefeated() const {
    return std::all_of(arenaEnemies.begin(), arenaEnemies.end(), IsDefeated);
}

bool ArenaController::ReleasedOneFights() const {
    return std::any_of(arenaEnemies.begin(), arenaEnemies.end(),
                       [this](const engine::Handle<StrikingEnemy>& enemy) {
                           if (IsDefeated(enemy)) return false;
                           return std::find(enemies.begin(), enemies.end(), enemy) == enemies.end();
                       });
}

void ArenaController::NextEnemy() {
    // The level is won by the last of the arena's own enemies, whenever and
    // however it falls; an enemy killed before its turn (a barrel threw it)
    // is no release and does not bring the win nearer than it is.
    if (AllDefeated()) {
        if (Observer* hub = Observer::Instance()) hub->CallOnWinLevel();
        return;
    }
    if (ReleasedOneFights()) return;  // one at a time: the released one is still up
    std::erase_if(enemies, IsDefeated);
    if (enemies.empty()) return;
    nextEnemyIndex = Random::Range(0, int(enemies.size()));
    StrikingEnemy& released = *enemies[std::size_t(nextEnemyIndex)];
    released.isMovementBlocked = false;
    released.TryStartRunNAttack();
    enemies.erase(enemies.begin() + nextEnemyIndex);
}

}  // namespace game
