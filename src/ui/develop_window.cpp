/*
 * Drives a hidden developer window that opens after enough taps in quick succession. Awake wires
 * the buttons; taps raise a counter that a restartable timer sets back to zero. Inside the window,
 * buttons switch the remote logger, open the mediation debugger or raise hub events directly, as
 * if the game had raised them. The logger button's look is always read from the stored switch, not
 * from a copy held here.
 */
#include "ui/develop_window.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/remote_logger.h"

namespace game {

namespace {

const engine::Color kOnColor{0, 1, 0, 1};   // the logger button while logging: pure green
const engine::Color kOffColor{1, 0, 0, 1};  // and while not: pure red

/// Raises the hub's `event` when the scene has a hub.
void RaiseOnHub(engine::Event<> Observer::*event) {
    if (Observer* hub = Observer::Instance()) (hub->*event).Raise();
}

}  // namespace

template <class Action>
void DevelopWindow::OnClick(const engine::Handle<engine::Button>& button, Action action) {
    // Unset buttons are skipped; the subscriptions of the others are kept together in onClicks_.
    if (button) onClicks_.push_back(button->onClick.Add(std::move(action)));
}

void DevelopWindow::Awake() {
    // Starting from an empty list keeps one subscription per button if Awake runs again.
    onClicks_.clear();
    OnClick(enableWindowButton, [this] { IncreaseEnableProgress(); });
    OnClick(closeButton, [this] { Close(); });
    OnClick(remoteLoggerButton, [this] { SwitchRemoteLogger(); });
    OnClick(mediationDebuggerButton, [this] { ShowMediationDebugger(); });
    OnClick(appReviewButton, [] { RaiseOnHub(&Observer::OnShowInAppReview); });
    OnClick(addKey, [] { RaiseOnHub(&Observer::OnChestKeyReceived); });
    OnClick(removeKey, [] { RaiseOnHub(&Observer::OnChestKeyUsed); });
}

void DevelopWindow::IncreaseEnableProgress() {
    ++enableWindowProgress;
    // The comparison is strict, so the window opens on tap kOpeningThreshold + 1.
    if (enableWindowProgress > kOpeningThreshold) {
        if (container) container->SetActive(true);
        UpdateLoggerButton();
    }
    // Each tap restarts the wait, so the count is cleared kTapResetSeconds after the last tap, not
    // after the first.
    if (resetEnableProgress) StopRoutine(resetEnableProgress);
    resetEnableProgress = StartRoutine(ResetEnableProgress());
}

engine::Routine DevelopWindow::ResetEnableProgress() {
    co_await engine::WaitRealSeconds(kTapResetSeconds);
    enableWindowProgress = 0;
    // Clears the handle so that the next tap does not try to stop a routine that has already
    // finished.
    resetEnableProgress = {};
}

void DevelopWindow::Close() {
    if (container) container->SetActive(false);
}

void DevelopWindow::SwitchRemoteLogger() {
    if (RemoteLogger* logger = RemoteLogger::Instance()) {
        if (logger->IsLoggerEnabled())
            logger->DisableLogger();
        else
            logger->EnableLogger();
    }
    // Runs even without a logger object, since the state comes from a static read of the stored
    // switch.
    UpdateLoggerButton();
}

void DevelopWindow::ShowMediationDebugger() {
    if (auto* services = world().GetSystem<engine::Services>()) services->ads().ShowDebugger();
}

void DevelopWindow::UpdateLoggerButton() {
    if (!remoteLoggerButton) return;
    const bool on = RemoteLogger::IsLoggerEnabled();
    engine::GameObject& button = remoteLoggerButton->gameObject();
    if (auto* image = button.GetComponent<engine::Image>()) image->color = on ? kOnColor : kOffColor;
    if (auto* label = button.GetComponentInChildren<engine::Text>(true))
        label->SetText(on ? kLoggerOn : kLoggerOff);
}

}  // namespace game
