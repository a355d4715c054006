#pragma once
// The ranged enemy of a waypoint. For now this is only the base the route
// relies on: a waypoint tells its shooting enemies apart from its melee ones
// and counts their defeat through `Enemy::OnDefeated`. Aiming, firing and the
// bullets build on this class.

#include "enemies/enemy.h"

namespace game {

class ShootingEnemy : public Enemy {
    ENGINE_COMPONENT(ShootingEnemy)
public:
    ShootingEnemy() = default;
    ShootingEnemy(const ShootingEnemy&) = default;
    ~ShootingEnemy() override;
};

}  // namespace game
