#pragma once
// How the player travels from a waypoint to the next one.

namespace game {

enum class MoveTypeToNextPoint {
    Move = 0,  ///< walks along the straight line
    Jump = 1,  ///< one arc through the air
};

}  // namespace game
