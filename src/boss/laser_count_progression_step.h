#pragma once
// One row of the table of robot lasers by level.

namespace game {

struct LaserCountProgressionStep {
    int laserCount = 1;  ///< lasers the robot uses from `afterLevel` on
    int afterLevel = 1;  ///< first level number shown to the player for which the row holds
};

}  // namespace game
