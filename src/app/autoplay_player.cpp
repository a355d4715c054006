#include "app/autoplay_player.h"

#include <algorithm>

#include "enemies/enemy_health.h"
#include "enemies/ragdoll.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "enemies/striking_enemy.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/services/ad_network.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "ui/rate_app_window.h"
#include "ui/rewarded_multiplier_indicator.h"
#include "ui/rewarded_panel.h"
#include "ui/start_button.h"
#include "ui/survive_panel.h"
#include "ui/swipe_hand.h"
#include "ui/win_panel.h"

namespace app {

namespace {

constexpr double kFrame = engine::World::kHeadlessDt;
constexpr double kTapHold = 0.05;  // s a tap stays on the glass

/// The screen centre of a visible user-interface object, or none.
bool VisibleCentre(const engine::GameObject* object, glm::vec2& centre) {
    if (!object || !object->activeInHierarchy()) return false;
    const auto* rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    centre = rect->screenRect().center();
    return true;
}

/// An enemy a person would still swing at: standing, whole, not yet falling apart.
bool StillStanding(const game::StrikingEnemy& enemy) {
    const game::EnemyHealth* health = enemy.EnemyHealth();
    if (health && !health->IsAlive) return false;
    if (const game::SliceableRagdollParent* body = enemy.sliceableRagdollParent.Get())
        if (body->IsInSlicePose()) return false;
    if (const game::Ragdoll* ragdoll = enemy.ragdoll.Get())
        if (ragdoll->IsRagdollActive()) return false;
    return true;
}

}  // namespace

const char* AdsChoiceName(AdsChoice choice) {
    switch (choice) {
        case AdsChoice::Watch:
            return "watch";
        case AdsChoice::Skip:
            return "skip";
        case AdsChoice::Random:
            return "random";
    }
    return "skip";
}

std::optional<AdsChoice> ParseAdsChoice(std::string_view name) {
    for (AdsChoice choice : {AdsChoice::Watch, AdsChoice::Skip, AdsChoice::Random})
        if (name == AdsChoiceName(choice)) return choice;
    return std::nullopt;
}

engine::RewardedWatchPolicy ViewerFor(AdsChoice choice) {
    return choice == AdsChoice::Skip ? engine::RewardedWatchPolicy::Close()
                                     : engine::RewardedWatchPolicy::Watch();
}

AutoplayPlayer::AutoplayPlayer(engine::World& world, AutoplaySettings settings)
    : world_(world), settings_(settings), draws_(settings.seed) {
    world_.input().SetSource(&finger_);
    enemies_.reserve(64);
    WatchForFullScreenAds();
}

AutoplayPlayer::~AutoplayPlayer() {
    if (world_.input().source() == &finger_) world_.input().SetSource(nullptr);
}

void AutoplayPlayer::Look() {
    const double now = world_.time().unscaledTime();
    if (now < busyUntil_) return;
    if (AdInTheWay(now)) {
        buttonSeenAt_ = -1;  // what lies under the ad is seen anew once it has gone
        return;
    }
    if (LookAtButtons(now)) return;
    LookAtEnemies(now);
}

bool AutoplayPlayer::LookAtButtons(double now) {
    glm::vec2 where;
    // The level-end window lies over everything else, then the end screen, the
    // survive offer, the own rating window, and the start button.
    if (LookAtLevelEnd(now)) return true;
    if (const auto* panel = winPanels_.FindObjectOfType(world_)) {
        const engine::GameObject* next = panel->nextBtn.Get();
        const engine::GameObject* restart = panel->restartBtn.Get();
        const bool wantsNext = settings_.afterWin == AfterWin::Next && next && next->activeInHierarchy();
        if (VisibleCentre(wantsNext ? next : restart, where)) return TapButtonOf("end screen", where, now);
    }
    if (LookAtOffer(now)) return true;
    if (const auto* rating = ratingWindows_.FindObjectOfType(world_)) {
        const engine::GameObject* container = rating->container.Get();
        if (container && container->activeInHierarchy() && rating->later &&
            VisibleCentre(&rating->later->gameObject(), where))
            return TapButtonOf("rating window", where, now);
    }
    if (const auto* start = startButtons_.FindObjectOfType(world_)) {
        if (VisibleCentre(&start->gameObject(), where)) return TapButtonOf("start button", where, now);
    }
    buttonSeenAt_ = -1;
    return false;
}

bool AutoplayPlayer::LookAtOffer(double now) {
    const game::SurvivePanel* survive = survivePanels_.FindObjectOfType(world_);
    const game::RewardedPanel* offer = survive ? survive->rewardedPanel.Get() : nullptr;
    if (!offer || !offer->gameObject().activeInHierarchy()) {
        offer_ = Offer::None;
        return false;
    }
    if (offer_ == Offer::None) offer_ = TakesOffer() ? Offer::Take : Offer::Skip;
    const engine::Button* button =
        offer_ == Offer::Take ? offer->getRewardButton.Get() : offer->noThanksButton.Get();
    glm::vec2 where;
    if (button && VisibleCentre(&button->gameObject(), where) && Reacted(now)) {
        Tap(where, now);
        if (offer_ == Offer::Take) ExpectAd(now);
    }
    return true;  // waiting for the no-thanks button, or for the countdown: nothing else to touch
}

bool AutoplayPlayer::TakesOffer() {
    switch (settings_.ads) {
        case AdsChoice::Watch:
            return true;
        case AdsChoice::Skip:
            return false;
        case AdsChoice::Random:
            return std::bernoulli_distribution(0.5)(draws_);
    }
    return false;
}

bool AutoplayPlayer::Reacted(double now) {
    if (buttonSeenAt_ < 0) buttonSeenAt_ = now;
    return now - buttonSeenAt_ >= settings_.reactionTime;  // before that, still taking it in
}

bool AutoplayPlayer::TapButtonOf(const char*, glm::vec2 where, double now) {
    if (Reacted(now)) Tap(where, now);
    return true;
}

void AutoplayPlayer::Tap(glm::vec2 where, double now) {
    finger_.Tap(now + 0.5 * kFrame, where, kTapHold);
    ++taps_;
    buttonSeenAt_ = -1;
    busyUntil_ = now + kTapHold + settings_.reactionTime;
}

void AutoplayPlayer::LookAtEnemies(double now) {
    const engine::Camera* view = engine::Camera::main();
    if (!view) return;
    const glm::vec2 screen = world_.input().screenSize;
    const glm::vec3 eye = view->transform().position();
    enemies_.clear();
    allEnemies_.FindObjectsOfType(world_, enemies_);
    const game::StrikingEnemy* target = nullptr;
    glm::vec2 targetOnScreen{0};
    float nearest = settings_.reach;
    for (const game::StrikingEnemy* enemy : enemies_) {
        if (!StillStanding(*enemy)) continue;
        const glm::vec3 chest = enemy->transform().position() + glm::vec3(0, settings_.aimHeight, 0);
        const float distance = glm::distance(chest, eye);
        if (distance >= nearest) continue;
        const glm::vec3 onScreen = view->WorldToScreenPoint(chest);
        if (onScreen.z <= 0 || onScreen.x < 0 || onScreen.y < 0 || onScreen.x > screen.x ||
            onScreen.y > screen.y)
            continue;
        nearest = distance;
        target = enemy;
        targetOnScreen = glm::vec2(onScreen);
    }
    if (!target || now < nextChanceAt_) return;
    ++chances_;
    if (std::uniform_real_distribution<float>(0, 1)(draws_) >= settings_.skill) {
        nextChanceAt_ = now + settings_.hesitation;
        return;
    }
    Swipe(targetOnScreen, now);
}

glm::vec2 AutoplayPlayer::SwipeDirection() {
    const game::SwipeHand* hint = swipeHints_.FindObjectOfType(world_);
    if (!hint || !hint->Showing() || !hint->start || !hint->end) return {1, 0};
    const glm::vec2 along = hint->end->position() - hint->start->position();
    const float length = glm::length(along);
    return length > 1 ? along / length : glm::vec2(1, 0);
}

void AutoplayPlayer::Swipe(glm::vec2 across, double now) {
    // One stretch of movement in one frame: the swipe's two ends sit either side
    // of the target, so the stroke aims through it. Either way, as the hand likes,
    // unless the hint shows which way.
    const bool hinted = SwipeDirection() != glm::vec2(1, 0);
    const bool flip = std::bernoulli_distribution(0.5)(draws_);
    const float side = hinted || flip ? 1.0f : -1.0f;
    const glm::vec2 half = SwipeDirection() * (side * settings_.swipeLength * 0.5f);
    const glm::vec2 from = across - half;
    const glm::vec2 to = across + half;
    // Keyframes a quarter frame either side of the frames that sample them.
    const double first = now + kFrame;
    finger_.Press(first - 0.5 * kFrame, from);
    finger_.MoveTo(first + 0.25 * kFrame, from);
    finger_.MoveTo(first + 0.75 * kFrame, to);
    finger_.Release(first + 1.5 * kFrame);
    ++swipes_;
    busyUntil_ = now + settings_.strokeTime;
}

bool AutoplayPlayer::LookAtLevelEnd(double now) {
    const game::RewardedMultiplierIndicator* window = levelEndWindows_.FindObjectOfType(world_);
    // A player out to play the level again leaves the reward and goes for restart.
    if (!window || settings_.afterWin == AfterWin::Restart) {
        levelEndOffer_ = Offer::None;
        return false;
    }
    if (levelEndOffer_ == Offer::None) {
        levelEndOffer_ = TakesOffer() ? Offer::Take : Offer::Skip;
        // A person lets the needle swing a while before stopping it; how long is drawn.
        if (levelEndOffer_ == Offer::Take)
            needleStopAt_ = now + settings_.reactionTime +
                            std::uniform_real_distribution<double>(0, settings_.needleWatch)(draws_);
    }
    if (levelEndOffer_ == Offer::Take) {
        if (now >= needleStopAt_) StopNeedle(*window, now);
        return true;
    }
    const engine::Button* noThanks = window->noThanksButton.Get();
    glm::vec2 where;
    if (noThanks && VisibleCentre(&noThanks->gameObject(), where))
        return TapButtonOf("no thanks", where, now);
    return true;  // no-thanks shows up after a delay; the needle swings meanwhile
}

void AutoplayPlayer::StopNeedle(const game::RewardedMultiplierIndicator& window, double now) {
    const engine::Button* getReward = window.getRewardButton.Get();
    glm::vec2 where;
    if (!getReward || !VisibleCentre(&getReward->gameObject(), where)) {
        levelEndOffer_ = Offer::Skip;  // nothing to stop the needle with: the plain reward it is
        return;
    }
    // The window pays the multiplied reward when the ad has run to its end;
    // the end screen's next is for after that.
    Tap(where, now);
    ExpectAd(now);
}

void AutoplayPlayer::WatchForFullScreenAds() {
    auto* services = world_.GetSystem<engine::Services>();
    if (!services) return;
    engine::AdNetwork& ads = services->ads();
    const auto shown = [this](const engine::AdInfo&) {
        ++fullScreenAdsUp_;
        adExpectedUntil_ = -1;
    };
    const auto hidden = [this](const engine::AdInfo&) {
        fullScreenAdsUp_ = std::max(0, fullScreenAdsUp_ - 1);
    };
    const auto failed = [this](const engine::AdInfo&, const engine::AdError&) { adExpectedUntil_ = -1; };
    onAdShown_[0] = ads.onInterstitialDisplayed.Add(shown);
    onAdShown_[1] = ads.onRewardedDisplayed.Add(shown);
    onAdHidden_[0] = ads.onInterstitialHidden.Add(hidden);
    onAdHidden_[1] = ads.onRewardedHidden.Add(hidden);
    onAdFailed_[0] = ads.onInterstitialDisplayFailed.Add(failed);
    onAdFailed_[1] = ads.onRewardedDisplayFailed.Add(failed);
}

bool AutoplayPlayer::AdInTheWay(double now) {
    if (fullScreenAdsUp_ > 0) return true;
    // The network puts an ad up a frame after it was asked for; one that does not
    // come (none loaded) leaves the game to go on by itself.
    if (adExpectedUntil_ >= 0 && now < adExpectedUntil_) return true;
    adExpectedUntil_ = -1;
    return false;
}

}  // namespace app
