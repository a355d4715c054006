#pragma once
// The level-end window: on a won level it rolls the reward up, shows the
// progress towards the next skin, and offers the multiplier needle.

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class LevelProgressBar;
class NextGunProgressBar;
class RewardMultiplierPanel;

class PlayerProgressViewer : public engine::Component {
    ENGINE_COMPONENT(PlayerProgressViewer)
public:
    static constexpr float kRewardRollSeconds = 1.0f;  ///< game seconds the reward takes to roll up

    engine::Handle<engine::GameObject> panelLabel;                ///< the window's title
    engine::Handle<LevelProgressBar> levelProgressBar;            ///< the bar of enemies defeated
    engine::Handle<NextGunProgressBar> nextSkinProgress;          ///< the bar towards the next skin
    engine::Handle<engine::Text> rewardForCurrentLevelText;       ///< the reward shown
    engine::Handle<RewardMultiplierPanel> rewardMultiplierPanel;  ///< pays the reward
    int rewardForCurrentLevel = 0;  ///< the base reward, taken when the window opens

    /// Before the first frame: sizes the level bar to the level's enemies, hides the title,
    /// the reward and the next-skin bar.
    void Start() override;
    /// Opens the window on `OnWinLevel` while active.
    void OnEnable() override;
    void OnDisable() override;
    /// Rolls the reward up, shows the next-skin bar (not on a bonus level) and starts the needle.
    void EnableProgressWindow();
    /// Shows `multiplier` × the reward.
    void ShowMultipliedReward(int multiplier);

private:
    engine::RoutineHandle rewardRoll_;
    engine::Subscription onWinLevel_;
};

}  // namespace game
