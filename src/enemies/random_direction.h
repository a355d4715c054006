#pragma once
// A direction drawn uniformly over the unit sphere from the game's random
// state: the scatter of released pieces, cut halves and thrown debris.

#include <glm/glm.hpp>

namespace game {

/// A unit vector, every direction equally likely.
glm::vec3 RandomUnitVector();

}  // namespace game
