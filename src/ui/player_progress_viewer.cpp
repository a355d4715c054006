/*
 * Runs the level-end window. Start prepares the bars and hides the window's parts, the win event
 * opens them, and the multiplier panel later calls back with the factor for the final reward. The
 * subscription lasts from OnEnable to OnDisable, so a win while disabled does not open the window.
 */
#include "ui/player_progress_viewer.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"
#include "progression/bonus_level_check.h"
#include "progression/player_progress.h"
#include "ui/fixed_text.h"
#include "ui/level_progress_bar.h"
#include "ui/next_gun_progress_bar.h"
#include "ui/number_roll.h"
#include "ui/reward_multiplier_panel.h"
#include "ui/shown.h"

namespace game {
void PlayerProgressViewer::Start() {
    if (LevelProgressBar* bar = levelProgressBar.Get())
        bar->InitializeProgress(int(PlayerProgress::GetCurrentLevelEnemies().size()));
    SetShown(panelLabel.Get(), false);
    SetShown(ObjectOf(rewardForCurrentLevelText), false);
    // Set up at the start of the level, so the bar holds the earlier progress and has somewhere to
    // move from after the win.
    if (NextGunProgressBar* bar = nextSkinProgress.Get()) bar->Initialize();
    SetShown(ObjectOf(nextSkinProgress), false);
}

void PlayerProgressViewer::OnEnable() {
    if (Observer* hub = Observer::Instance())
        onWinLevel_ = hub->OnWinLevel.Add([this] { EnableProgressWindow(); });
}

void PlayerProgressViewer::OnDisable() { onWinLevel_.Reset(); }

void PlayerProgressViewer::EnableProgressWindow() {
    if (!BonusLevelCheck::IsOnBonusLevel()) {
        if (NextGunProgressBar* bar = nextSkinProgress.Get()) {
            // Activated before UpdateProgress, which hides the bar again when no skin is left to
            // unlock; the reverse order would leave it showing.
            bar->gameObject().SetActive(true);
            bar->UpdateProgress();
        }
    }
    if (engine::Text* text = rewardForCurrentLevelText.Get()) {
        text->gameObject().SetActive(true);
        text->SetText("0");
        // Its first step runs now, before the reward is taken below, and so shows "x0".
        rewardRoll_ = StartRoutine(RollNumber(
            rewardForCurrentLevelText, 0, [this] { return rewardForCurrentLevel; }, kRewardRollSeconds,
            RollFormat::Times));
    }
    SetShown(panelLabel.Get(), true);
    // The running roll reads this field at every step, so it picks the amount up from its second
    // step on: 100 shows about x50 after half a second. It is also set before StartCount, whose
    // callback multiplies it.
    rewardForCurrentLevel = PlayerProgress::RewardForCurrentLevel();
    if (RewardMultiplierPanel* panel = rewardMultiplierPanel.Get()) {
        engine::Handle<PlayerProgressViewer> self(this);
        panel->StartCount([self](int multiplier) {
            if (PlayerProgressViewer* viewer = self.Get()) viewer->ShowMultipliedReward(multiplier);
        });
    }
}

// A multiplier of 3 on a reward of 100 writes 300, without the "x" the roll puts in front.
void PlayerProgressViewer::ShowMultipliedReward(int multiplier) {
    // A roll still running would write over the multiplied reward.
    StopRoutine(rewardRoll_);
    if (engine::Text* text = rewardForCurrentLevelText.Get())
        WriteFixedText(*text, "{0}", multiplier * rewardForCurrentLevel);
}

}  // namespace game
