#include "enemies/obstacle.h"

namespace game {

// Defined here so the class's virtual table has one home.
Obstacle::~Obstacle() = default;

}  // namespace game
