#pragma once
// The level number and the bar of enemies defeated in this level. The
// level-end window sizes the bar to the level's enemies before the first frame.

#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "ui/scene_line_progress_bar.h"

namespace engine {
class Text;
}

namespace game {

class LevelProgressBar : public SceneLineProgressBar<LevelProgressBar> {
    ENGINE_COMPONENT(LevelProgressBar)
public:
    engine::Handle<engine::Text> levelNumber;               ///< shows the UI level
    InitialData<LevelProgressBar> initialData;              ///< the range last given
    static inline UpdateData<LevelProgressBar> updateData;  ///< the value last sent
    static inline int defeatedEnemiesCount = 0;             ///< enemies defeated in this level

    /// Restarts the count, shows the UI level and counts every `OnEnemyDefeated`.
    void Awake() override;
    /// The bar runs from 0 to `enemiesCount`, starting empty.
    void InitializeProgress(int enemiesCount);
    /// While the bar is on screen: one more enemy defeated.
    void IncreaseProgress();

private:
    engine::Subscription onEnemyDefeated_;
};

}  // namespace game
