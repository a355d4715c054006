/*
 * Runs a timed offer with a get-reward button and an optional no-thanks button. ShowPanel resets
 * the buttons and the text, then StartCount stores the two actions and starts the routines. A
 * press goes through Press, which stops the countdown, hides the panel and runs the chosen action.
 * When the time runs out, Countdown may discard the offer itself.
 */
#include "ui/rewarded_panel.h"

#include <fmt/format.h>

#include <iterator>

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {

// Copies the settings and scene references; the timer, routine handles, actions and subscriptions
// keep their defaults, so AlreadyShowed is false on a copy.
RewardedPanel::RewardedPanel(const RewardedPanel& other)
    : engine::Component(other),
      maxTime(other.maxTime),
      minTime(other.minTime),
      hideOnTimerEnds(other.hideOnTimerEnds),
      timerText(other.timerText),
      getRewardButton(other.getRewardButton),
      showNoThanksButton(other.showNoThanksButton),
      showDelay(other.showDelay),
      noThanksButton(other.noThanksButton) {}

void RewardedPanel::ShowPanel() {
    // The previous offer's presses must not reach this one.
    if (getRewardButton) getRewardButton->onClick.Clear();
    if (noThanksButton) noThanksButton->onClick.Clear();
    gameObject().SetActive(true);
    // Writes the full time at once, so the text does not show the last offer's value before
    // StartCount runs.
    timer = maxTime;
    WriteTimer();
}

void RewardedPanel::StartCount(OfferAction onGetReward, OfferAction onDiscardReward) {
    onGetReward_ = std::move(onGetReward);
    onDiscardReward_ = std::move(onDiscardReward);
    if (getRewardButton) onGetRewardClick_ = getRewardButton->onClick.Add([this] { Press(onGetReward_); });
    if (showNoThanksButton) noThanksDelay_ = StartRoutine(ShowNoThanksAfterDelay());
    // One above maxTime because Countdown subtracts before it writes. With maxTime 5 and minTime 0
    // the timer starts at 6, the text shows 5, 4, 3, 2, 1, 0, and the loop ends after six seconds.
    timer = maxTime + 1;
    counter = StartRoutine(Countdown());
}

void RewardedPanel::StopNHide() {
    StopCounter();
    HidePanel();
}

void RewardedPanel::StopCounter() {
    if (counter) StopRoutine(counter);
    // Emptying the handle is what turns AlreadyShowed back to false.
    counter = {};
}

void RewardedPanel::HidePanel() { gameObject().SetActive(false); }

void RewardedPanel::Press(OfferAction& action) {
    // Taken out first: the action may open the next offer on this very panel.
    OfferAction pressed = std::move(action);
    // Hiding comes before the action, so a panel that the action shows again is not hidden by this
    // press.
    StopNHide();
    if (pressed) pressed();
}

engine::Routine RewardedPanel::ShowNoThanksAfterDelay() {
    co_await engine::WaitRealSeconds(showDelay);
    if (!noThanksButton) co_return;
    noThanksButton->gameObject().SetActive(true);
    onNoThanksClick_ = noThanksButton->onClick.Add([this] { Press(onDiscardReward_); });
}

engine::Routine RewardedPanel::Countdown() {
    // Shows maxTime, maxTime − 1, ... minTime, each for one real second.
    while (minTime < timer) {
        --timer;
        WriteTimer();
        co_await engine::WaitRealSeconds(1.0);
    }
    // Running out of time counts as a refusal just where no no-thanks button is offered; otherwise
    // the player is left to choose.
    if (hideOnTimerEnds && !showNoThanksButton) {
        // Moving the action out before running it keeps it from being run a second time from the
        // member.
        OfferAction discard = std::move(onDiscardReward_);
        if (discard) discard();
        HidePanel();
    }
    // Otherwise the panel stays open with its buttons live; the handle is kept either way.
}

void RewardedPanel::WriteTimer() {
    if (!timerText) return;
    char digits[16];
    // The longest int, -2147483648, takes 11 characters, so 16 are enough. No terminator is
    // written; the text's length comes from the returned end pointer.
    const auto end = fmt::format_to_n(digits, std::size(digits), "{}", timer).out;
    timerText->SetText(std::string_view(digits, std::size_t(end - digits)));
}

}  // namespace game
