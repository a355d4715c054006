#include "app/autoplay_player.h"

#include "enemies/enemy_health.h"
#include "enemies/ragdoll.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "enemies/striking_enemy.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "ui/rate_app_window.h"
#include "ui/rewarded_panel.h"
#include "ui/start_button.h"
#include "ui/survive_panel.h"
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
    : world_(world),
      settings_(settings),
      draws_(settings.seed),
      meta_(world, settings.shop, draws_, [this] { return TakesOffer(); }) {
    world_.input().SetSource(&finger_);
    enemies_.reserve(64);
}

AutoplayPlayer::~AutoplayPlayer() {
    if (world_.input().source() == &finger_) world_.input().SetSource(nullptr);
}

void AutoplayPlayer::Look() {
    const double now = world_.time().unscaledTime();
    if (now < busyUntil_) return;
    if (LookAtButtons(now)) return;
    LookAtEnemies(now);
}

bool AutoplayPlayer::LookAtButtons(double now) {
    glm::vec2 where;
    // The end screen lies over everything else, then the survive offer, the own
    // rating window, and the start button.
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
    if (LookBetweenLevels(now)) return true;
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
    if (button && VisibleCentre(&button->gameObject(), where))
        return TapButtonOf("survive offer", where, now);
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

bool AutoplayPlayer::TapButtonOf(const char*, glm::vec2 where, double now) {
    if (buttonSeenAt_ < 0) buttonSeenAt_ = now;
    if (now - buttonSeenAt_ < settings_.reactionTime) return true;  // still taking it in
    finger_.Tap(now + 0.5 * kFrame, where, kTapHold);
    ++taps_;
    buttonSeenAt_ = -1;
    busyUntil_ = now + kTapHold + settings_.reactionTime;
    return true;
}

bool AutoplayPlayer::LookBetweenLevels(double now) {
    const AutoplayMeta::Touch touch = meta_.Look();
    switch (touch.kind) {
        case AutoplayMeta::Touch::None:
            return false;
        case AutoplayMeta::Touch::Tap:
            return TapButtonOf("between levels", touch.at, now);
        case AutoplayMeta::Touch::Drag:
            Drag(touch.at, touch.to, now);
            return true;
        case AutoplayMeta::Touch::Wait:
            buttonSeenAt_ = -1;
            return true;
    }
    return false;
}

void AutoplayPlayer::Drag(glm::vec2 from, glm::vec2 to, double now) {
    // A slow drag over a third of a second, so it reads as a drag and not a swipe.
    constexpr int kSteps = 20;
    const double first = now + kFrame;
    finger_.Press(first - 0.5 * kFrame, from);
    for (int step = 1; step <= kSteps; ++step)
        finger_.MoveTo(first + (step - 0.5) * kFrame, from + (to - from) * (float(step) / kSteps));
    finger_.Release(first + (kSteps + 1) * kFrame);
    busyUntil_ = now + (kSteps + 2) * kFrame + settings_.reactionTime;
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

void AutoplayPlayer::Swipe(glm::vec2 across, double now) {
    // One stretch of movement in one frame: the swipe's two ends sit either side
    // of the target, so the stroke aims through it. Left or right, as the hand likes.
    const float side = std::bernoulli_distribution(0.5)(draws_) ? 1.0f : -1.0f;
    const glm::vec2 from = across - glm::vec2(side * settings_.swipeLength * 0.5f, 0);
    const glm::vec2 to = across + glm::vec2(side * settings_.swipeLength * 0.5f, 0);
    // Keyframes a quarter frame either side of the frames that sample them.
    const double first = now + kFrame;
    finger_.Press(first - 0.5 * kFrame, from);
    finger_.MoveTo(first + 0.25 * kFrame, from);
    finger_.MoveTo(first + 0.75 * kFrame, to);
    finger_.Release(first + 1.5 * kFrame);
    ++swipes_;
    busyUntil_ = now + settings_.strokeTime;
}

}  // namespace app
