#pragma once
// A hidden screen for testers. A quick run of taps on an inconspicuous button
// opens it (each tap within a real second of the one before); it switches the
// remote logger, opens the ad network's debugger, raises the in-app review
// request, and adds or removes a chest key, all through the services and hub
// events the game itself uses.

#include <string_view>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class DevelopWindow : public engine::Component {
    ENGINE_COMPONENT(DevelopWindow)
public:
    static constexpr int kOpeningThreshold = 4;    ///< the tap that takes the count past this opens
    static constexpr double kTapResetSeconds = 1;  ///< real seconds after a tap before the count restarts
    static constexpr std::string_view kLoggerOn = "Remote Logger is ON";
    static constexpr std::string_view kLoggerOff = "Remote Logger is OFF";

    engine::Handle<engine::GameObject> container;            ///< the window's root; active while open
    engine::Handle<engine::Button> enableWindowButton;       ///< the hidden button whose taps open it
    engine::Handle<engine::Button> closeButton;              ///< closes the window
    engine::Handle<engine::Button> remoteLoggerButton;       ///< switches the logger; shows its state
    engine::Handle<engine::Button> mediationDebuggerButton;  ///< the ad network's debugger screen
    engine::Handle<engine::Button> appReviewButton;          ///< raises `OnShowInAppReview`
    engine::Handle<engine::Button> addKey;                   ///< raises `OnChestKeyReceived`
    engine::Handle<engine::Button> removeKey;                ///< raises `OnChestKeyUsed`
    engine::RoutineHandle resetEnableProgress;               ///< the running count reset, if any
    int enableWindowProgress = 0;                            ///< quick taps counted so far

    /// Wires the buttons' click handlers.
    void Awake() override;
    /// One tap on the hidden button: counts it, opens past the threshold, restarts the reset wait.
    void IncreaseEnableProgress();
    /// Hides the window.
    void Close();
    /// Turns the remote logger off when it is on and on otherwise, then shows its state.
    void SwitchRemoteLogger();
    /// Asks the ad network to show its debugger screen.
    void ShowMediationDebugger();
    /// Green "Remote Logger is ON" or red "Remote Logger is OFF", as the logger stands now.
    void UpdateLoggerButton();

private:
    engine::Routine ResetEnableProgress();
    /// Calls `action` on every click of `button` while this component lives.
    template <class Action>
    void OnClick(const engine::Handle<engine::Button>& button, Action action);

    std::vector<engine::Subscription> onClicks_;
};

}  // namespace game
