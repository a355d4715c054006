/*
 * Places the bar for the current group of four levels and moves it when play begins. Start first
 * settles the group's zero-based first level in the preferences, then labels the blocks and sets
 * the bar from it. The start event later sends the segment's middle through the update channel,
 * using the levels captured in Start.
 */
#include "ui/global_level_progress_bar.h"

#include <array>

#include "core/observer.h"
#include "flow/level_manager.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/prefs.h"
#include "ui/fixed_text.h"
#include "ui/shown.h"

namespace game {
namespace {

// Both tables are indexed by the level's place in its group, 0 to 3. In the last place both hold
// 1, so the start of play moves nothing there.
constexpr std::array<float, GlobalLevelProgressBar::kGroupSize> kSegmentStarts = {0.15f, 0.43f, 0.71f, 1.0f};
constexpr std::array<float, GlobalLevelProgressBar::kGroupSize> kSegmentMiddles = {0.22f, 0.5f, 0.78f, 1.0f};

float InGroup(const std::array<float, GlobalLevelProgressBar::kGroupSize>& table, int k) {
    return k >= 0 && k < int(table.size()) ? table[std::size_t(k)] : 0.f;
}

}  // namespace

float GlobalLevelProgressBar::SegmentStart(int k) { return InGroup(kSegmentStarts, k); }
float GlobalLevelProgressBar::SegmentMiddle(int k) { return InGroup(kSegmentMiddles, k); }

void GlobalLevelProgressBar::Start() {
    const int uiLevel = PlayerProgress::CurrentUILevel();
    engine::PreferenceStore& save = Prefs::Store();
    // This must precede the read below: level 5 stores 4, and levels 6 to 8 keep using it. Level 1
    // stores nothing and relies on the default of 0.
    if (uiLevel != 1 && uiLevel % kGroupSize == 1)
        save.SetInt(GameConstants::PrefsGlobalProgressFirstLevel, uiLevel - 1);
    if (!levelManager) levelManager = world().FindObjectOfType<LevelManager>();
    const int firstLevel = save.GetInt(GameConstants::PrefsGlobalProgressFirstLevel, 0);
    LabelBlocks(firstLevel);
    InitializeProgress(uiLevel, firstLevel);
    if (Observer* hub = Observer::Instance())
        onStartGame_ =
            hub->OnStartGame.Add([this, uiLevel, firstLevel] { SetHalfProgress(uiLevel, firstLevel); });
}

void GlobalLevelProgressBar::LabelBlocks(int firstLevel) {
    const LevelManager* levels = levelManager.Get();
    for (std::size_t i = 0; i < progressBlocks.size(); ++i) {
        const int level = firstLevel + int(i);
        // Without a manager the entry is -1, which fails the range test before `levels` is
        // dereferenced, so the block shows a number.
        const int entry = levels ? levels->GetSceneIndexFromUILevel(level) : -1;
        const bool boss =
            entry >= 0 && entry < int(levels->PlayableLevels().size()) &&
            levels->PlayableLevels()[std::size_t(entry)].sceneName.find(kBossMark) != std::string::npos;
        GlobalLevelProgressBarBlock& block = progressBlocks[i];
        if (boss) {
            SetShown(ObjectOf(block.bossImage), true);
            SetShown(ObjectOf(block.levelText), false);
        } else if (engine::Text* text = block.levelText.Get()) {
            // `level` counts from 0, so a first level of 4 labels the blocks 5, 6, 7 and 8.
            WriteFixedText(*text, "{0}", level + 1);
        }
    }
}

void GlobalLevelProgressBar::InitializeProgress(int currentUILevel, int globalProgressFirstLevel) {
    // Level 6 in the group that starts at 4 has place 6 - 1 - 4 = 1, so the bar starts at 0.43.
    initialData = {0.f, 1.f, SegmentStart(currentUILevel - 1 - globalProgressFirstLevel)};
    Initialize(initialData);
}

void GlobalLevelProgressBar::SetHalfProgress(int currentUILevel, int globalProgressFirstLevel) {
    updateData.CurrentValue = SegmentMiddle(currentUILevel - 1 - globalProgressFirstLevel);
    Channels::UpdateProgress.Raise(updateData);
}

}  // namespace game
