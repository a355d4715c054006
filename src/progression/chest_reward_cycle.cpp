/*
 * Hands out the reward row at the saved index and saves the index after it.
 */
#include "progression/chest_reward_cycle.h"

#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

const ChestRewardProgressionStep* ChestRewardCycle::TakeNext(const ProgressionData& tables) {
    const auto& rows = tables.rewardProgressionSteps;
    if (rows.empty()) return nullptr;
    int index = GameConstants::StoredNextChestRewardIndex.Read();
    if (index >= int(rows.size())) index = 0;
    // Saved without wrapping: with 3 rows, taking row 2 stores 3, which the next call turns into
    // 0.
    Prefs::Store().SetInt(GameConstants::PrefsNextRewardedChestRewardIndex, index + 1);
    return &rows[std::size_t(index)];
}

}  // namespace game
