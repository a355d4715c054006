#pragma once
// How many lasers the robot uses, by the level number shown to the player:
// one, unless a row of the table applies; of the rows that apply the last
// one listed wins, so the table reads top to bottom as the game goes on.

#include <vector>

#include "boss/laser_count_progression_step.h"

namespace game {

struct BossLaserCountProgression {
    std::vector<LaserCountProgressionStep> progressionSteps;  ///< in the order they are walked

    /// Lasers for `level`: 1, or the `laserCount` of the last row with `level` ≥ `afterLevel`.
    int LaserCountFor(int level) const;
};

}  // namespace game
