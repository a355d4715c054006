#include "app/autoplay_player.h"

#include <algorithm>
#include <cstdint>

#include "boss/blink_hand_on_robo_laser.h"
#include "boss/boss_robot.h"
#include "boss/robo_laser.h"
#include "boss/robot_limbs.h"
#include "enemies/bullet.h"
#include "enemies/enemy.h"
#include "enemies/enemy_health.h"
#include "enemies/explosive_barrel.h"
#include "enemies/obstacle.h"
#include "enemies/ragdoll.h"
#include "enemies/sliceable_head_parent.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "enemies/striking_enemy.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/services/ad_network.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "player/player_hands.h"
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
constexpr double kTapHold = 0.05;     // s a tap stays on the glass
constexpr float kLowestThrow = 0.2f;  // share of the screen's height below which no throw is aimed

/// The screen centre of a visible user-interface object, or none.
bool VisibleCentre(const engine::GameObject* object, glm::vec2& centre) {
    if (!object || !object->activeInHierarchy()) return false;
    const auto* rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    centre = rect->screenRect().center();
    return true;
}

/// An enemy a person would still swing at: standing, whole, not yet falling apart.
bool StillStanding(const game::Enemy& enemy) {
    // The robot is no one to swing at: its lasers are what a person throws at.
    if (dynamic_cast<const game::BossRobot*>(&enemy)) return false;
    const game::EnemyHealth* health = enemy.EnemyHealth();
    if (health && !health->IsAlive) return false;
    const engine::GameObject& object = enemy.gameObject();
    if (const auto* body = object.GetComponent<game::SliceableRagdollParent>())
        if (body->IsInSlicePose()) return false;
    if (const auto* ragdoll = object.GetComponent<game::Ragdoll>())
        if (ragdoll->IsRagdollActive()) return false;
    return true;
}

/// The seed of the offers' stream, drawn apart from the strokes' stream of the same seed.
std::uint32_t OfferSeed(unsigned seed) {
    std::seed_seq sequence{seed, 1u};
    std::uint32_t derived = 0;
    sequence.generate(&derived, &derived + 1);
    return derived;
}

constexpr double kHeadShare = 0.35;  // of strokes at an enemy with its head on, aimed at the head

/// An enemy that stands at its spot in front of the player strikes on a
/// period. A cut head throws the body apart only after a quiet moment, while a
/// cut through the chest stops the swing at once: such an enemy gets the chest.
bool StrikesSoon(const game::Enemy& enemy) {
    const auto* melee = enemy.gameObject().GetComponent<game::StrikingEnemy>();
    return melee && melee->hasArrived;
}

/// Where a stroke at `enemy` crosses the screen: through its head when the
/// hand goes for it, the enemy is not about to strike and the head is still
/// on, uncut and in view; else through its chest.
glm::vec2 StrokeAim(const game::Enemy& enemy, glm::vec2 chest, bool goForHead) {
    const auto* head = goForHead && !StrikesSoon(enemy)
                           ? enemy.gameObject().GetComponentInChildren<game::SliceableHeadParent>()
                           : nullptr;
    const engine::Camera* view = engine::Camera::main();
    if (!head || head->alreadySliced || head->slicesCount > 0 || !head->headCenter || !view) return chest;
    const glm::vec3 onScreen = view->WorldToScreenPoint(head->headCenter->position());
    return onScreen.z > 0 ? glm::vec2(onScreen) : chest;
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

bool TakesOffer(AdsChoice choice, std::mt19937& draws) {
    switch (choice) {
        case AdsChoice::Watch:
            return true;
        case AdsChoice::Skip:
            return false;
        case AdsChoice::Random:
            return std::bernoulli_distribution(0.5)(draws);
    }
    return false;
}

engine::RewardedWatchPolicy ViewerFor(AdsChoice choice) {
    return choice == AdsChoice::Skip ? engine::RewardedWatchPolicy::Close()
                                     : engine::RewardedWatchPolicy::Watch();
}

AutoplayPlayer::AutoplayPlayer(engine::World& world, AutoplaySettings settings)
    : world_(world),
      settings_(settings),
      draws_(settings.seed),
      offerDraws_(OfferSeed(settings.seed)),
      shopper_(world, settings.shop, settings.ads, offerDraws_),
      meta_(world, settings.shop, offerDraws_, [this] { return TakesOffer(settings_.ads, offerDraws_); }) {
    world_.input().SetSource(&finger_);
    enemies_.reserve(64);
    bullets_.reserve(64);
    obstacles_.reserve(32);
    barrels_.reserve(16);
    lasers_.reserve(8);
    models_.reserve(4);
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
    LookForTargets(now);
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
    // Between levels, front to back: the chest screen, the offers over the start
    // screen, the upgrades and weapons, and the start screen's carousel.
    if (ActOn(shopper_.LookAtChests(), now)) return true;
    if (Answer(meta_.LookAtOffers(), now)) return true;
    if (ActOn(shopper_.Look(now), now)) return true;
    if (Answer(meta_.LookAtStartScreen(), now)) return true;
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
    if (offer_ == Offer::None) offer_ = TakesOffer(settings_.ads, offerDraws_) ? Offer::Take : Offer::Skip;
    const engine::Button* button =
        offer_ == Offer::Take ? offer->getRewardButton.Get() : offer->noThanksButton.Get();
    glm::vec2 where;
    if (button && VisibleCentre(&button->gameObject(), where) && Reacted(now)) {
        Tap(where, now);
        if (offer_ == Offer::Take) ExpectAd(now);
    }
    return true;  // waiting for the no-thanks button, or for the countdown: nothing else to touch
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

bool AutoplayPlayer::ActOn(const AutoplayShopper::Wish& wish, double now) {
    if (wish.kind == AutoplayShopper::Wish::Tap) return TapButtonOf("shop", wish.where, now);
    return wish.kind == AutoplayShopper::Wish::Wait;  // a screen of the shop is in the way
}

bool AutoplayPlayer::Answer(const AutoplayMeta::Touch& touch, double now) {
    switch (touch.kind) {
        case AutoplayMeta::Touch::None:
            return false;
        case AutoplayMeta::Touch::Tap:
            if (Reacted(now)) {
                Tap(touch.at, now);
                if (touch.asksForAd) ExpectAd(now);
            }
            return true;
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

bool AutoplayPlayer::Consider(glm::vec3 point, float reach, Target& best) const {
    const engine::Camera* view = engine::Camera::main();
    const float distance = glm::distance(point, view->transform().position());
    if (distance >= reach || (best.found && distance >= best.distance)) return false;
    const glm::vec3 onScreen = view->WorldToScreenPoint(point);
    const glm::vec2 screen = world_.input().screenSize;
    if (onScreen.z <= 0 || onScreen.x < 0 || onScreen.y < 0 || onScreen.x > screen.x || onScreen.y > screen.y)
        return false;
    best = Target{true, glm::vec2(onScreen), distance};
    return true;
}

AutoplayPlayer::Target AutoplayPlayer::NearestBullet(float reach) {
    Target best;
    const glm::vec3 eye = engine::Camera::main()->transform().position();
    bullets_.clear();
    allBullets_.FindObjectsOfType(world_, bullets_);
    for (const game::Bullet* bullet : bullets_) {
        if (!bullet->canReturn) continue;  // already cut
        const engine::RigidBody* body = bullet->rigidbody.Get();
        const glm::vec3 at = bullet->transform().position();
        // Only what is coming this way is worth a stroke.
        if (!body || glm::dot(body->velocity(), eye - at) <= 0) continue;
        Consider(at, reach, best);
    }
    return best;
}

AutoplayPlayer::Target AutoplayPlayer::WorthwhileBarrel(float reach) {
    Target best;
    barrels_.clear();
    allBarrels_.FindObjectsOfType(world_, barrels_);
    for (const game::ExplosiveBarrel* barrel : barrels_) {
        if (barrel->isExploded) continue;
        const glm::vec3 at = barrel->transform().position();
        int around = 0;
        for (const game::Enemy* enemy : enemies_)
            if (StillStanding(*enemy) &&
                glm::distance(enemy->transform().position(), at) < barrel->explosionRadius)
                ++around;
        if (around >= settings_.barrelWorthIt) Consider(at + glm::vec3(0, 0.6f, 0), reach, best);
    }
    return best;
}

AutoplayPlayer::Target AutoplayPlayer::NearestEnemy(float reach) {
    Target best;
    for (const game::Enemy* enemy : enemies_) {
        // One on its way is cut once it has come close; one that stands and
        // strikes is cut where it stands.
        const float within = StrikesSoon(*enemy) ? reach + settings_.standingExtraReach : reach;
        if (StillStanding(*enemy) &&
            Consider(enemy->transform().position() + glm::vec3(0, settings_.aimHeight, 0), within, best))
            best.enemy = enemy;
    }
    return best;
}

AutoplayPlayer::Target AutoplayPlayer::NearestObstacle(float reach) {
    Target best;
    obstacles_.clear();
    allObstacles_.FindObjectsOfType(world_, obstacles_);
    for (const game::Obstacle* obstacle : obstacles_) {
        // A crate already cut a few times is falling apart: a person looks for the next thing.
        if (obstacle->HasFallen() || !obstacle->canBeSliced || obstacle->sliceIndicators.size() >= 2)
            continue;
        const engine::Transform* centre = obstacle->sliceIndicatorPlace.Get();
        Consider(centre ? centre->position() : obstacle->transform().position(), reach, best);
    }
    return best;
}

namespace {

/// A laser worth a star: placed on the robot, whole, and charging or firing at the player.
bool Threatening(const game::RoboLaser& laser) {
    const game::RoboLaserHealth* health = laser.Health();
    return laser.gameObject().activeInHierarchy() && laser.Center() && health && !health->AlreadyExploded() &&
           (laser.isCharging || laser.IsShooting());
}

}  // namespace

AutoplayPlayer::Target AutoplayPlayer::LaserToBreak() {
    Target best;
    // A person new to the fight throws where the hint hand points.
    if (const game::BlinkHandOnRoboLaser* hint = laserHints_.FindObjectOfType(world_);
        hint && hint->IsShown())
        if (const game::RoboLaser* marked = hint->followLaser.Get(); marked && Threatening(*marked))
            if (Consider(marked->transform().position(), settings_.laserReach, best)) return best;
    lasers_.clear();
    allLasers_.FindObjectsOfType(world_, lasers_);
    for (const game::RoboLaser* laser : lasers_)
        if (Threatening(*laser)) Consider(laser->transform().position(), settings_.laserReach, best);
    return best;
}

AutoplayPlayer::Target AutoplayPlayer::RobotHead(float reach) {
    Target best;
    models_.clear();
    robotModels_.FindObjectsOfType(world_, models_);
    for (const game::RobotLimbs* model : models_) {
        const auto* head = model->gameObject().GetComponentInChildren<game::SliceableHeadParent>();
        if (head && !head->alreadySliced && head->headCenter)
            Consider(head->headCenter->position(), reach, best);
    }
    return best;
}

bool AutoplayPlayer::ShurikenInHand() {
    const game::PlayerHands* hands = hands_.FindObjectOfType(world_);
    return hands && hands->CurrentWeapon() == game::WeaponType::Shuriken;
}

void AutoplayPlayer::LookForTargets(double now) {
    if (!engine::Camera::main()) return;
    enemies_.clear();
    allEnemies_.FindObjectsOfType(world_, enemies_);
    const bool throwing = ShurikenInHand();
    if (PicksWeaponFor(throwing, now)) return;
    const float reach = throwing ? settings_.throwReach : settings_.reach;
    // A star rarely meets a bullet in flight: with shurikens in hand the bullets are left alone.
    Target target = throwing ? LaserToBreak() : NearestBullet(settings_.bulletReach);
    if (!target.found && !throwing) target = RobotHead(reach);
    if (!target.found) target = WorthwhileBarrel(reach);
    if (!target.found) target = NearestEnemy(reach);
    if (!target.found) target = NearestObstacle(reach);
    if (!target.found || now < nextChanceAt_) return;
    ++chances_;
    if (std::uniform_real_distribution<float>(0, 1)(draws_) >= settings_.skill) {
        nextChanceAt_ = now + settings_.hesitation;
        return;
    }
    if (throwing)
        Throw(target.onScreen, now);
    else if (target.enemy)
        Swipe(StrokeAim(*target.enemy, target.onScreen, std::bernoulli_distribution(kHeadShare)(draws_)),
              now);
    else
        Swipe(target.onScreen, now);
}

bool AutoplayPlayer::PicksWeaponFor(bool throwing, double now) {
    // A star thrown at an enemy running up misses more often than not, and one rarely
    // meets a bullet: what comes within the sword's reach is cut, and stars are for
    // what stands further off.
    const bool swordWork = NearestEnemy(settings_.reach).found || NearestBullet(settings_.bulletReach).found;
    if (swordWork) lastSwordWorkAt_ = now;
    // Nor is the sword put away in the thick of a fight: a change of weapon
    // loses the rage gathered, so stars wait for a lull.
    const bool lull = now - lastSwordWorkAt_ >= settings_.lullBeforeStars;
    const bool onlyFarOff = !swordWork && lull && NearestEnemy(settings_.throwReach).found;
    const game::WeaponType inHand = throwing ? game::WeaponType::Shuriken : game::WeaponType::Katana;
    game::WeaponType wanted = inHand;
    if (throwing && swordWork) wanted = game::WeaponType::Katana;
    if (!throwing && onlyFarOff) wanted = game::WeaponType::Shuriken;
    if (wanted == inHand) return false;
    const std::optional<glm::vec2> button = shopper_.WeaponButtonAt(wanted);
    if (!button) return false;  // the selector is not up, or does not offer that weapon
    Tap(*button, now);          // the hand is busy for a reaction time after it
    return true;
}

void AutoplayPlayer::Throw(glm::vec2 at, double now) {
    // A shuriken flies where a short tap lifts off; the hands take no tap on the weapon
    // selector's strip, so what stands close is aimed at higher up.
    const float lowest = world_.input().screenSize.y * kLowestThrow;
    finger_.Tap(now + 0.5 * kFrame, {at.x, std::max(at.y, lowest)}, kTapHold);
    ++taps_;
    busyUntil_ = now + settings_.strokeTime;
}

std::optional<glm::vec2> AutoplayPlayer::HintedDirection() {
    const game::SwipeHand* hint = swipeHints_.FindObjectOfType(world_);
    if (!hint || !hint->Showing() || !hint->start || !hint->end) return std::nullopt;
    const glm::vec2 along = hint->end->position() - hint->start->position();
    const float length = glm::length(along);
    if (length <= 1) return std::nullopt;
    return along / length;
}

void AutoplayPlayer::Swipe(glm::vec2 across, double now) {
    // One stretch of movement in one frame: the swipe's two ends sit either side
    // of the target, so the stroke aims through it. Either way, as the hand likes,
    // unless the hint shows which way.
    const std::optional<glm::vec2> hinted = HintedDirection();
    const bool flip = std::bernoulli_distribution(0.5)(draws_);
    const glm::vec2 direction = hinted ? *hinted : glm::vec2(flip ? 1.0f : -1.0f, 0);
    const glm::vec2 half = direction * (settings_.swipeLength * 0.5f);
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
        levelEndOffer_ = TakesOffer(settings_.ads, offerDraws_) ? Offer::Take : Offer::Skip;
        // A person lets the needle swing a while before stopping it; how long is drawn.
        if (levelEndOffer_ == Offer::Take)
            needleStopAt_ = now + settings_.reactionTime +
                            std::uniform_real_distribution<double>(0, settings_.needleWatch)(offerDraws_);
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
