#include "enemies/shooting_enemy.h"

namespace game {

// Defined here so the class's virtual table has one home.
ShootingEnemy::~ShootingEnemy() = default;

}  // namespace game
