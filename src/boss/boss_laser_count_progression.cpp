/*
 * Turns a level number into a laser count in one walk over the unsorted table.
 */
#include "boss/boss_laser_count_progression.h"

namespace game {

int BossLaserCountProgression::LaserCountFor(int level) const {
    int count = 1;
    // With the rows "3 lasers from level 4" and then "2 from level 1", level 5 gets 2.
    for (const LaserCountProgressionStep& step : progressionSteps)
        if (level >= step.afterLevel) count = step.laserCount;
    return count;
}

}  // namespace game
