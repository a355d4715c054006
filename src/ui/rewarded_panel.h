#pragma once
// The countdown panel every rewarded offer shares: a get-reward button, a
// countdown of whole seconds and, after a delay, an optional no-thanks
// button. Everything here runs in real time, so a paused game (time scale 0)
// neither stops the countdown nor holds the no-thanks button back.
//
//   panel->ShowPanel();
//   panel->StartCount([this] { AskForTheAd(); }, [this] { GoOnWithout(); });
//
// Each press hides the panel and forgets the countdown, so the offer can be
// made again; a countdown that ran out keeps its handle (`AlreadyShowed`).

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/scene/inline_function.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

/// What an offer runs when the player takes it or turns it down.
using OfferAction = engine::InlineFunction<void()>;

class RewardedPanel : public engine::Component {
    ENGINE_COMPONENT(RewardedPanel)
public:
    int maxTime = 5;                                 ///< seconds: the countdown's first value
    int minTime = 0;                                 ///< seconds: the countdown's last value
    bool hideOnTimerEnds = true;                     ///< without no-thanks: the end discards the offer
    engine::Handle<engine::Text> timerText;          ///< shows the countdown
    engine::Handle<engine::Button> getRewardButton;  ///< takes the offer
    bool showNoThanksButton = false;                 ///< whether the no-thanks button is offered
    float showDelay = 2;                             ///< real seconds before no-thanks shows up
    engine::Handle<engine::Button> noThanksButton;   ///< inactive in the scene until shown
    int timer = 0;                                   ///< the countdown's current value, seconds
    engine::RoutineHandle counter;                   ///< the countdown, from `StartCount` until a press

    RewardedPanel() = default;
    /// A template copy starts without an offer running.
    RewardedPanel(const RewardedPanel& other);

    /// Removes every listener from both buttons, shows the panel, writes `maxTime` into the text.
    void ShowPanel();
    /// Starts the offer: the buttons' presses, the no-thanks delay and the countdown.
    void StartCount(OfferAction onGetReward, OfferAction onDiscardReward);
    /// Stops and forgets the countdown, then hides the panel.
    void StopNHide();
    /// Stops and forgets the countdown; the panel stays.
    void StopCounter();
    /// Deactivates the panel.
    void HidePanel();
    /// True from `StartCount` until a press (or `StopCounter`); a countdown that ran out keeps it.
    bool AlreadyShowed() const { return bool(counter); }
    /// The countdown's current value, seconds.
    int Timer() const { return timer; }

private:
    engine::Routine Countdown();
    engine::Routine ShowNoThanksAfterDelay();
    void WriteTimer();
    void Press(OfferAction& action);

    OfferAction onGetReward_, onDiscardReward_;
    engine::RoutineHandle noThanksDelay_;
    engine::Subscription onGetRewardClick_, onNoThanksClick_;
};

}  // namespace game
