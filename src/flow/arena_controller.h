#pragma once
// An arena level: the enemies of its one waypoint come one at a time, each
// drawn at random among those not yet released. A defeat releases the next
// one once the released one is down, and the defeat of the arena's last
// enemy wins the level.

#include <algorithm>
#include <vector>

#include "core/mono_cached.h"
#include "enemies/striking_enemy.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace game {

class ArenaController : public engine::Component {
    ENGINE_COMPONENT(ArenaController)
public:
    /// The trigger of the arena's waypoint, switched off in the scene until the game starts.
    engine::Handle<engine::Collider> controlPointCollider;
    /// The player (scene); nothing reads it. Held by its update-list base, as the
    /// player's folder stands above the level flow.
    engine::Handle<MonoCached> player;
    std::vector<engine::Handle<StrikingEnemy>> enemies;       ///< not yet released (scene)
    int nextEnemyIndex = 0;                                   ///< the one drawn last
    std::vector<engine::Handle<StrikingEnemy>> arenaEnemies;  ///< every enemy of the arena, taken at Start

    /// Blocks every enemy's movement; subscribes to the game's start and to every defeat.
    void Start() override;
    /// Wins the level once every arena enemy is defeated; otherwise, unless the
    /// released enemy still fights, releases a random living one not yet released.
    void NextEnemy();
    /// Every enemy of the arena is defeated (or gone).
    bool AllDefeated() const;
    /// An enemy already released is still alive.
    bool ReleasedOneFights() const;

private:
    engine::Subscription onStartGame, onEnemyDefeated;
};

}  // namespace game
