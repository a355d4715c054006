#pragma once
// The bar over the current group of four levels. Each block shows a level's
// number, or a boss mark when that level's scene is a boss scene; the bar
// stands at the start of the current level's segment and moves to its middle
// when play begins.

#include <vector>

#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "ui/global_level_progress_bar_block.h"
#include "ui/scene_line_progress_bar.h"

namespace game {

class LevelManager;

class GlobalLevelProgressBar : public SceneLineProgressBar<GlobalLevelProgressBar> {
    ENGINE_COMPONENT(GlobalLevelProgressBar)
public:
    static constexpr int kGroupSize = 4;              ///< levels per group
    static constexpr const char* kBossMark = "Boss";  ///< a scene whose name holds it is a boss level

    std::vector<GlobalLevelProgressBarBlock> progressBlocks;  ///< one per level of the group, normally four
    engine::Handle<LevelManager> levelManager;                ///< found in the scene
    InitialData<GlobalLevelProgressBar> initialData;          ///< the range last given
    static inline UpdateData<GlobalLevelProgressBar> updateData;  ///< the value last sent

    /// Before the first frame: starts a new group at UI levels 5, 9, 13, ..., labels the blocks,
    /// places the bar and moves it on at `OnStartGame`.
    void Start() override;
    /// The bar from 0 to 1 at the start of the current level's segment.
    void InitializeProgress(int currentUILevel, int globalProgressFirstLevel);
    /// Sends the middle of the current level's segment on the bar type's update channel.
    void SetHalfProgress(int currentUILevel, int globalProgressFirstLevel);

    /// Where the bar starts for the `k`-th level of the group (0 outside the group).
    static float SegmentStart(int k);
    /// Where the bar moves once play begins (0 outside the group).
    static float SegmentMiddle(int k);

private:
    void LabelBlocks(int firstLevel);

    engine::Subscription onStartGame_;
};

}  // namespace game
