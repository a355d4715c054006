/*
 * Asks the player for a rating and lets the level end as won. The show event starts the store's
 * in-app review, while TryEnableWindow opens a window of stars unless a rating is already
 * recorded. Both routes report the win through the Observer and do not wait for the outcome of a
 * review.
 */
#include "ui/rate_app_window.h"

#include <fmt/format.h>

#include "core/observer.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {
namespace {

void WinLevelAfter(float delay) {
    if (Observer* hub = Observer::Instance()) hub->CallOnWinLevel(delay);
}

void WinLevelNow() {
    if (Observer* hub = Observer::Instance()) hub->CallOnWinLevel();
}

void LogReviewFailure(std::string_view step, engine::ReviewErrorCode code) {
    engine::Log::Error(fmt::format("{} Exception : {}", step, engine::ReviewErrorCodeName(code)));
}

}  // namespace

void RateAppWindow::Awake() {
    if (Observer* hub = Observer::Instance())
        onShowRateAppWindow_ = hub->OnShowRateAppWindow.Add([this] { ShowInAppReview(); });
}

void RateAppWindow::ShowInAppReview() {
    // Scheduled before the review starts, so a missing service or a failed request does not hold
    // up the win.
    WinLevelAfter(kWinDelay);
    StartRoutine(ReviewSequence());
}

engine::Routine RateAppWindow::ReviewSequence() {
    auto* services = world().GetSystem<engine::Services>();
    if (!services) {  // a build without the store's review service
        LogReviewFailure("RequestFlowOperation", engine::ReviewErrorCode::ServiceUnavailable);
        co_return;
    }
    // Kept in the routine's frame across both waits, because the launch below uses the same
    // client.
    std::unique_ptr<engine::ReviewClient> client = services->review().CreateClient();
    auto request = client->RequestReviewFlow();
    co_await engine::WaitUntil([&request] { return request->Done(); });
    // A request can finish without an error and still carry no info, which the launch has to
    // dereference.
    if (request->Failed() || !request->info) {
        LogReviewFailure("RequestFlowOperation", request->error);
        co_return;
    }
    auto launch = client->LaunchReviewFlow(*request->info);
    co_await engine::WaitUntil([&launch] { return launch->Done(); });
    if (launch->Failed()) LogReviewFailure("LaunchFlowOperation", launch->error);
}

void RateAppWindow::TryEnableWindow() {
    // The presence of the key decides, not its value.
    if (Prefs::Store().HasKey(GameConstants::PrefsIsPlayerRatedApp)) {
        WinLevelAfter(kWinDelay);
        return;
    }
    if (container) container->SetActive(true);
    if (later) {
        // Closing this way records no rating, so the window can come up again, and the win is
        // reported without the delay used elsewhere.
        onLater_ = later->onClick.Add([this] {
            if (container) container->SetActive(false);
            WinLevelNow();
        });
    }
    // Dropping the old subscriptions keeps a reopened window from reacting several times to one
    // star.
    onStarChanged_.clear();
    for (const auto& star : stars)
        if (star) onStarChanged_.push_back(star->onValueChanged.Add([this](bool isOn) { RateApp(isOn); }));
}

void RateAppWindow::RateApp(bool isOn) {
    // Lighting the stars below must not call back here.
    onStarChanged_.clear();
    // Finds the first star already in the new state. With all stars off, tapping the third gives
    // `lit` = 3, and the loop below lights the two before it as well. If none matches, one star is
    // set.
    std::size_t lit = 1;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (stars[i] && stars[i]->isOn() == isOn) {
            lit = i + 1;
            break;
        }
    }
    for (std::size_t i = 0; i < lit && i < stars.size(); ++i)
        if (stars[i]) stars[i]->SetIsOn(isOn);
    OpenStorePage();
    // Written whatever the number of stars, which is not kept; from now on TryEnableWindow goes
    // straight to the win.
    Prefs::Store().SetInt(GameConstants::PrefsIsPlayerRatedApp, 1);
    WinLevelAfter(kWinDelay);
    if (container) container->SetActive(false);
}

void RateAppWindow::OpenStorePage() {
    auto* services = world().GetSystem<engine::Services>();
    // Without services no page opens, yet RateApp still records the rating and reports the win.
    if (!services) return;
    services->urls().Open(std::string(kStorePagePrefix) + services->packageId());
}

}  // namespace game
