/*
 * Sums a group's weights, restarting from zero so repeated calls don't accumulate.
 */
#include "core/pool.h"

namespace game {

void PoolGroup::CalculateTotalWeight() {
    totalWeight = 0;
    for (const WeightedPool& entry : poolsInGroup) totalWeight += entry.weight;
}

}  // namespace game
