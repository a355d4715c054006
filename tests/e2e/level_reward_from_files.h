#pragma once
// A level's coin reward worked out from the content files alone, the way a
// designer would add it up: every enemy placed in the scene (through its
// templates) pays its reward for the kill plus the money bonus of the stored
// upgrade level, read from the progression table the scene's managers name.
// Tests compare what the wallet gained with this, not with a constant.

#include <filesystem>
#include <string>

namespace e2e {

struct LevelRewardFromFiles {
    int enemies = 0;      ///< active enemies placed in the scene
    int killRewards = 0;  ///< their rewards for the kill, summed
    int moneyBonus = 0;   ///< coins added per enemy at the upgrade level asked for
    std::string problem;  ///< empty when the files could be read as expected

    /// The level's base reward: what one plain payment brings.
    int Reward() const { return killRewards + enemies * moneyBonus; }
};

/// Reads `scenes/<scene>.json` under `contentRoot`, its templates and the progression
/// asset its `PlayerProgress` names; `moneyBonusLevel` picks the row of the bonus table.
LevelRewardFromFiles ReadLevelReward(const std::filesystem::path& contentRoot, const std::string& scene,
                                     int moneyBonusLevel);

}  // namespace e2e
