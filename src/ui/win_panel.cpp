/*
 * Waits hidden for the level's outcome, then shows the matching banner and passes the player's
 * choice to the hub. Start makes its subscriptions before it deactivates the object, and
 * OnGameOver, reached through them, activates it again. Next and Restart each raise their event
 * first and hide the panel afterwards.
 */
#include "ui/win_panel.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "services/ad_manager.h"

namespace game {
namespace {

constexpr int kWinRating = 3;
constexpr int kLoseRating = 1;

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

engine::Subscription OnClick(const engine::Handle<engine::GameObject>& object, std::function<void()> action) {
    // A missing object or one without a Button yields an empty subscription, so the rest of the
    // panel still gets set up.
    engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
    return button ? button->onClick.Add(std::move(action)) : engine::Subscription{};
}

}  // namespace

void WinPanel::Start() {
    SetActive(winBanner, false);
    SetActive(loseBanner, false);
    onNextClick_ = OnClick(nextBtn, [this] { Next(); });
    onRestartClick_ = OnClick(restartBtn, [this] { Restart(); });
    if (Observer* hub = Observer::Instance()) {
        onWinLevel_ = hub->OnWinLevel.Add([this] { OnGameOver(kWinRating); });
        onLoseLevel_ = hub->OnLoseLevel.Add([this] { OnGameOver(kLoseRating); });
    }
    gameObject().SetActive(false);
}

void WinPanel::OnGameOver(int newRating) {
    rating = newRating;
    gameObject().SetActive(true);
    // The ratings sent from Start are 3 and 1, so a win passes this test and a loss does not.
    if (rating > 2) {
        SetActive(winBanner, true);
    } else {
        SetActive(nextBtn, false);
        SetActive(loseBanner, true);
    }
}

void WinPanel::Next() {
    // Without a hub nothing is raised, but the panel still closes.
    if (Observer* hub = Observer::Instance()) hub->OnLoadNextScene();
    gameObject().SetActive(false);
}

void WinPanel::Restart() {
    // The restart does not wait for the interstitial: no continuation is added.
    if (ADManager* ads = ADManager::Instance()) ads->ShowInterstitialAd();
    if (Observer* hub = Observer::Instance()) hub->OnRestartScene();
    gameObject().SetActive(false);
}

}  // namespace game
