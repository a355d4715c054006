#include "flow/arena_controller.h"

#include "core/observer.h"
#include "core/random.h"

namespace game {

void ArenaController::Start() {
    for (const auto& enemy : enemies)
        if (StrikingEnemy* melee = enemy.Get()) melee->isMovementBlocked = true;
    Observer* hub = Observer::Instance();
    if (!hub) return;
    onStartGame = hub->OnStartGame.Add([this] {
        if (engine::Collider* trigger = controlPointCollider.Get()) trigger->SetEnabled(true);
        NextEnemy();
    });
    onEnemyDefeated = hub->OnEnemyDefeated.Add([this] { NextEnemy(); });
}

void ArenaController::NextEnemy() {
    // An enemy that fell before its turn (a barrel threw it) is no release:
    // it leaves the draw, so each release is a living enemy.
    std::erase_if(enemies, [](const engine::Handle<StrikingEnemy>& enemy) {
        const StrikingEnemy* melee = enemy.Get();
        return !melee || (melee->EnemyHealth() && !melee->EnemyHealth()->IsAlive);
    });
    if (enemies.empty()) {
        if (Observer* hub = Observer::Instance()) hub->CallOnWinLevel();
        return;
    }
    nextEnemyIndex = Random::Range(0, int(enemies.size()));
    StrikingEnemy& released = *enemies[std::size_t(nextEnemyIndex)];
    released.isMovementBlocked = false;
    released.TryStartRunNAttack();
    enemies.erase(enemies.begin() + nextEnemyIndex);
}

}  // namespace game
