#pragma once
// The daily reward: once per run of the application, from the second launch
// and the second level on, and only when more than a day has passed since the
// last claim, a closed chest with coins is offered for a rewarded ad. The ad
// opens it and stores the claim time; a second ad multiplies the coins by the
// countdown's value at the press.
//
// Dates come from the engine's local clock, which a setting can move (a run
// "a day later" is a run with the clock set a day on).

#include <string>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/services/date_time.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class RewardedPanel;

class DailyRewardPanel : public engine::Component {
    ENGINE_COMPONENT(DailyRewardPanel)
public:
    static constexpr double kRewardStepSeconds = 0.1;  ///< game s between updates of the multiplied reward

    engine::Handle<engine::GameObject> container;         ///< the window
    engine::Handle<RewardedPanel> rewardedPanel;          ///< the countdown both offers run on
    engine::Handle<engine::GameObject> counterText;       ///< shows the countdown once the chest is open
    engine::Handle<engine::Text> getText;                 ///< the get button's label
    engine::Handle<engine::GameObject> closedChestImage;  ///< shown until the first ad pays
    engine::Handle<engine::GameObject> openedChestImage;  ///< shown once it has
    engine::Handle<engine::Text> rewardText;              ///< the coins on offer
    engine::Handle<engine::Button> nextButton;            ///< takes the multiplied coins
    engine::DateTime lastDailyRewardDate;                 ///< the last claim, as read or just made
    int dailyReward = 100;                                ///< coins of the chest
    int multipliedReward = 0;                             ///< coins × the countdown's value, while it runs

    /// The offer's date rule: strictly more than a day since `lastClaim`.
    static bool RewardIsDue(engine::DateTime lastClaim, engine::DateTime now);
    /// The run's latch goes back to 0: the application is quitting normally.
    static void OnApplicationQuit();
    /// Maintenance: forgets the launches and the last claim.
    static void ResetDailyRewardDate();

    /// Offers the chest when the level, the launches, the run's latch, an ad and the date allow.
    void TryShowPanel();
    /// First get button: asks for the ad that opens the chest.
    void GetReward();
    /// Second get button: asks for the ad that multiplies the coins.
    void GetMultipliedReward();
    /// Pays `reward` into the wallet and hides the window.
    void Close(int reward);

    /// `TryShowPanel`, at creation.
    void Awake() override;

private:
    void Claim();
    void ShowMultipliedReward();
    engine::DateTime Now() const;
    engine::Routine UpdateMultipliedReward();

    engine::Subscription onNextClick_;
};

}  // namespace game
