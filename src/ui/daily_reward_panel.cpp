/*
 * Runs a two-stage offer. TryShowPanel checks the conditions and starts the first countdown; a
 * paid ad leads to Claim, which stores the time, opens the chest and starts a second countdown.
 * While that one runs, a routine keeps the multiplied amount in step with the timer. Every way out
 * ends in Close, which alone pays coins: 0, the plain reward or the multiplied one.
 */
#include "ui/daily_reward_panel.h"

#include <fmt/core.h>

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/player_wallet.h"
#include "progression/prefs.h"
#include "ui/rewarded_panel.h"
#include "ui/rewarded_request.h"

namespace game {

namespace {

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.Get()) target->SetActive(shown);
}

void SetText(const engine::Handle<engine::Text>& label, int coins) {
    if (engine::Text* text = label.Get()) text->SetText(fmt::format("{0}", coins));
}

}  // namespace

// After a claim at 10:00, the offer is still not due at exactly 10:00 the next day, but is from
// the next instant on.
bool DailyRewardPanel::RewardIsDue(engine::DateTime lastClaim, engine::DateTime now) {
    // Strictly more than 24 hours, not a new calendar day.
    return lastClaim.AddDays(1) < now;
}

void DailyRewardPanel::OnApplicationQuit() {
    // The latch is a stored preference, so it outlasts scene loads; 0 lets the next run offer
    // again.
    Prefs::Store().SetInt(GameConstants::PrefsDailyRewardIsShowedToday, 0);
}

void DailyRewardPanel::ResetDailyRewardDate() {
    engine::PreferenceStore& store = Prefs::Store();
    store.DeleteKey(GameConstants::PrefsAppLaunchesCount);
    store.DeleteKey(GameConstants::PrefsLastDailyRewardDate);
}

void DailyRewardPanel::Awake() { TryShowPanel(); }

engine::DateTime DailyRewardPanel::Now() const {
    const auto* services = world().GetSystem<engine::Services>();
    // Without services the time is Min, which RewardIsDue never accepts as later than a claim plus
    // a day.
    return services ? services->localClock().Now() : engine::DateTime::Min();
}

void DailyRewardPanel::TryShowPanel() {
    engine::PreferenceStore& store = Prefs::Store();
    // These checks come before the latch is set, so failing one lets a later creation of the panel
    // in the same run try again.
    if (!RewardedReady() || PlayerProgress::CurrentUILevel() <= 1 ||
        GameConstants::StoredAppLaunches.Read() <= 1 || GameConstants::StoredDailyRewardLatch.Read() == 1)
        return;
    // From here this run makes no further attempt, whatever the date says.
    store.SetInt(GameConstants::PrefsDailyRewardIsShowedToday, 1);
    // A missing date becomes Min, so a player who has never claimed passes the date rule.
    lastDailyRewardDate =
        store.HasKey(GameConstants::PrefsLastDailyRewardDate)
            ? engine::DateTime::ParseOrMin(store.GetString(GameConstants::PrefsLastDailyRewardDate),
                                           "save: LastDailyRewardDate")
            : engine::DateTime::Min();
    if (!RewardIsDue(lastDailyRewardDate, Now())) return;
    SetShown(container, true);
    SetText(rewardText, dailyReward);
    // The first offer's panel is part of the window: it is not reset with ShowPanel.
    if (RewardedPanel* panel = rewardedPanel.Get())
        panel->StartCount([this] { GetReward(); }, [this] { Close(0); });
}

void DailyRewardPanel::GetReward() {
    RequestRewarded(
        *this, RewardedAdPlacement::DailyRewardPanel_GetReward, [](DailyRewardPanel& self) { self.Claim(); },
        [](DailyRewardPanel& self) { self.Close(0); });
}

void DailyRewardPanel::Claim() {
    lastDailyRewardDate = Now();
    // Stored before the second offer starts, so the day's wait counts from the first ad whatever
    // the second one brings. No coins are paid yet.
    Prefs::Store().SetString(GameConstants::PrefsLastDailyRewardDate, lastDailyRewardDate.ToText());
    SetShown(closedChestImage, false);
    SetShown(openedChestImage, true);
    SetShown(counterText, true);
    if (RewardedPanel* panel = rewardedPanel.Get()) {
        panel->ShowPanel();
        panel->StartCount([this] { GetMultipliedReward(); }, [this] { Close(dailyReward); });
    }
    // Must follow StartCount, because the loop ends at once when the timer reads 0 or less.
    StartRoutine(UpdateMultipliedReward());
    if (engine::Text* label = getText.Get()) label->SetText("Get  ");
}

engine::Routine DailyRewardPanel::UpdateMultipliedReward() {
    // The countdown stops at the get button's press, so the last value kept is the one pressed at.
    while (const RewardedPanel* panel = rewardedPanel.Get()) {
        // Leaving before the multiplication keeps a countdown that has run out from setting the
        // amount to 0.
        if (panel->Timer() <= 0) break;
        // With dailyReward at 100 and the timer at 7, this keeps 700.
        multipliedReward = dailyReward * panel->Timer();
        co_await engine::WaitSeconds(kRewardStepSeconds);
    }
}

void DailyRewardPanel::GetMultipliedReward() {
    RequestRewarded(
        *this, RewardedAdPlacement::DailyRewardPanel_GetMultipliedReward,
        [](DailyRewardPanel& self) { self.ShowMultipliedReward(); },
        [](DailyRewardPanel& self) { self.Close(self.dailyReward); });
}

void DailyRewardPanel::ShowMultipliedReward() {
    SetText(rewardText, multipliedReward);
    if (RewardedPanel* panel = rewardedPanel.Get()) panel->HidePanel();
    if (engine::Button* next = nextButton.Get()) {
        next->gameObject().SetActive(true);
        // Drops earlier listeners, so a press runs only the Close added next and pays once.
        next->onClick.Clear();
        onNextClick_ = next->onClick.Add([this] { Close(multipliedReward); });
    }
}

void DailyRewardPanel::Close(int reward) {
    PlayerWallet::IncreaseMoney(reward);
    SetShown(container, false);
}

}  // namespace game
