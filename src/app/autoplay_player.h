#pragma once
// A player that plays the game through the touch screen only. Each frame it
// looks at the screen as a person would (where the buttons are, where the
// enemies stand and how close they have come, the bullets flying at it, the
// crates in the way and the barrels among enemies) and puts touches on the
// engine's scripted input for the coming frames: a tap on the start button,
// a short horizontal swipe across what has come within reach (along the
// tutorial's swipe hint while one is drawn, as a new player copies it; with
// shurikens in hand, a tap on it instead), on a won level a tap that stops the
// reward needle (or on no-thanks), a tap on the end screen's next (or restart)
// button, and on the survive offer's get-reward or no-thanks button. While a
// full-screen ad is up it touches nothing, as a person could not. It never
// calls game code and never changes game state; whatever happens, happens
// through those touches.
//
// What it goes for, in order: a bullet about to reach it, a barrel with
// enough enemies around it to be worth setting off, the nearest enemy, the
// nearest crate; against the robot, a laser that charges or fires (the one
// the hint hand points at first), and after it the breakable copy's head.
// Its policy is one number, `skill`: the share of its chances
// it takes. A chance is one moment at which something stands within reach
// and the hand is free; a chance not taken comes back after `hesitation`
// seconds. Skill 0 never swipes; skill 1 takes every chance. Draws come from
// `seed` alone, so a run repeats exactly.
//
// Between levels the shopper (autoplay_shopper.h) says what to tap on the
// chest screen and the upgrade panel. With a shop choice other than none the
// player also taps the weapon selector during play: the katana when something
// comes within the sword's reach, the shuriken when all there is stands
// further off.

#include <glm/glm.hpp>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "app/autoplay_meta.h"
#include "app/autoplay_shopper.h"
#include "app/shop_choice.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/component_cache.h"
#include "platform/scene/event.h"
#include "platform/scene/world.h"
#include "platform/services/rewarded_watch_policy.h"

namespace game {
class BlinkHandOnRoboLaser;
class Bullet;
class Enemy;
class ExplosiveBarrel;
class Obstacle;
class PlayerHands;
class RateAppWindow;
class RewardedMultiplierIndicator;
class RewardedPanel;
class RoboLaser;
class RobotLimbs;
class StartButton;
class SurvivePanel;
class SwipeHand;
class WinPanel;
}  // namespace game

namespace app {

/// What the autoplay player does at the end screen after a win.
enum class AfterWin { Next, Restart };

/// What the autoplay player does with a rewarded offer. The simulated viewer
/// of the ad network follows the same choice (`ViewerFor`), so an offer taken
/// is watched to its end and pays.
enum class AdsChoice {
    Watch,   ///< takes every offer
    Skip,    ///< always the no-thanks path
    Random,  ///< a seeded coin per offer
};

/// "watch", "skip" or "random".
const char* AdsChoiceName(AdsChoice choice);
/// The choice named "watch", "skip" or "random"; nothing for any other text.
std::optional<AdsChoice> ParseAdsChoice(std::string_view name);
/// How the ad network's viewer treats the ads shown under `choice`: closed under
/// skip, watched to the end otherwise (under random the coin decides before the ad).
engine::RewardedWatchPolicy ViewerFor(AdsChoice choice);
/// Whether an offer is taken under `choice`; under random a coin from `draws` decides.
bool TakesOffer(AdsChoice choice, std::mt19937& draws);

struct AutoplaySettings {
    float skill = 1;    ///< 0..1: the share of chances taken
    unsigned seed = 1;  ///< seed of every draw of the player
    AfterWin afterWin = AfterWin::Next;
    AdsChoice ads = AdsChoice::Skip;     ///< what it does with rewarded offers
    ShopChoice shop = ShopChoice::None;  ///< what it does between levels
    float reach = 7.5f;                  ///< units from the camera within which an enemy can be cut
    double reactionTime = 0.25;          ///< real s from seeing a button or a chance to touching
    double strokeTime = 0.5;             ///< real s a sword stroke keeps the hand busy
    double hesitation = 0.7;             ///< real s before a chance not taken comes back
    double needleWatch = 3.0;            ///< real s at most it watches the reward needle before stopping it
    double adAppears = 1.0;              ///< real s after tapping for an ad within which it waits for the ad
    float swipeLength = 80;              ///< pixels of a swipe, centred on the target
    float standingExtraReach = 1.0f;     ///< units more within which an enemy standing at its spot is cut
    float aimHeight = 1.1f;              ///< units above an enemy's feet that the swipe crosses
    float bulletReach = 6.0f;            ///< units from the camera within which a bullet is cut
    float throwReach = 20.0f;            ///< units within which a shuriken is thrown at something
    float laserReach = 45.0f;            ///< units within which a shuriken is thrown at a robot's laser
    int barrelWorthIt = 2;               ///< enemies around a barrel that make it worth setting off
    double lullBeforeStars = 3.0;  ///< real s with nothing in the sword's reach before stars are taken up
};

class AutoplayPlayer {
public:
    /// Becomes the input source of `world`, which must outlive the player.
    AutoplayPlayer(engine::World& world, AutoplaySettings settings);
    ~AutoplayPlayer();
    AutoplayPlayer(const AutoplayPlayer&) = delete;
    AutoplayPlayer& operator=(const AutoplayPlayer&) = delete;

    /// Looks at the screen and plans the touches of the coming frames. Call once before each frame.
    void Look();

    const AutoplaySettings& settings() const { return settings_; }
    long swipes() const { return swipes_; }    ///< swipes made so far
    long taps() const { return taps_; }        ///< taps made so far
    long chances() const { return chances_; }  ///< chances seen so far, taken or not

private:
    /// The choice for one offer on screen.
    enum class Offer { None, Take, Skip };

    /// Something on the screen to cut: where it shows and how far it is from the eye.
    struct Target {
        bool found = false;
        glm::vec2 onScreen{0};
        float distance = 0;
        const game::Enemy* enemy = nullptr;  ///< the enemy it is, when it is one
    };

    bool LookAtButtons(double now);
    bool LookAtOffer(double now);
    void LookForTargets(double now);
    /// Taps the weapon selector when the other weapon suits what is in reach; true when it did.
    bool PicksWeaponFor(bool throwing, double now);
    /// Makes `point` the `best` (and says so) when it shows on screen within `reach` and nearer than `best`.
    bool Consider(glm::vec3 point, float reach, Target& best) const;
    Target NearestBullet(float reach);
    Target WorthwhileBarrel(float reach);
    Target NearestEnemy(float reach);
    Target NearestObstacle(float reach);
    /// A laser of the robot that is charging or firing: the one the hint hand marks, else the nearest.
    Target LaserToBreak();
    /// The head of a robot's breakable copy, still whole.
    Target RobotHead(float reach);
    bool ShurikenInHand();
    /// True once the button now on screen has been in sight for the reaction time.
    bool Reacted(double now);
    bool TapButtonOf(const char* what, glm::vec2 where, double now);
    /// Puts on the glass what the shop wants; true while it wants anything.
    bool ActOn(const AutoplayShopper::Wish& wish, double now);
    /// Puts on the glass what the screens between levels want; true while they want anything.
    bool Answer(const AutoplayMeta::Touch& touch, double now);
    void Drag(glm::vec2 from, glm::vec2 to, double now);
    void Tap(glm::vec2 where, double now);
    void Swipe(glm::vec2 across, double now);
    void Throw(glm::vec2 at, double now);
    /// The screen direction the tutorial's swipe hint shows while it is drawn.
    std::optional<glm::vec2> HintedDirection();

    // The level-end window: the needle is stopped at a drawn moment (and the
    // ad it asks for watched), or no-thanks is waited for and tapped.
    bool LookAtLevelEnd(double now);
    void StopNeedle(const game::RewardedMultiplierIndicator& window, double now);

    // Full-screen ads, seen through the ad network's own callbacks: while one
    // is up, and for a moment after a tap that asks for one, nothing is touched.
    void WatchForFullScreenAds();
    bool AdInTheWay(double now);
    void ExpectAd(double now) { adExpectedUntil_ = now + settings_.adAppears; }

    engine::World& world_;
    AutoplaySettings settings_;
    engine::ScriptedInput finger_;
    std::mt19937 draws_;
    // Choices about offers and the needle draw from a stream of their own, so
    // that how a fight went (how many strokes it took) never decides them.
    std::mt19937 offerDraws_;
    AutoplayShopper shopper_;  // the screens between levels, and the weapon in hand
    AutoplayMeta meta_;        // the screens of grants and crafting between levels
    // What is on the screen is looked for again only when the scenes changed;
    // in between the player checks which of the things it knows are showing.
    engine::ComponentCache<game::WinPanel> winPanels_;
    engine::ComponentCache<game::RateAppWindow> ratingWindows_;
    engine::ComponentCache<game::StartButton> startButtons_;
    engine::ComponentCache<game::SurvivePanel> survivePanels_;
    engine::ComponentCache<game::RewardedMultiplierIndicator> levelEndWindows_;
    engine::ComponentCache<game::Enemy> allEnemies_;
    engine::ComponentCache<game::Bullet> allBullets_;
    engine::ComponentCache<game::Obstacle> allObstacles_;
    engine::ComponentCache<game::ExplosiveBarrel> allBarrels_;
    engine::ComponentCache<game::PlayerHands> hands_;
    engine::ComponentCache<game::SwipeHand> swipeHints_;
    engine::ComponentCache<game::RoboLaser> allLasers_;
    engine::ComponentCache<game::BlinkHandOnRoboLaser> laserHints_;
    engine::ComponentCache<game::RobotLimbs> robotModels_;
    // Kept across frames: looking allocates nothing.
    std::vector<game::Enemy*> enemies_;
    std::vector<game::Bullet*> bullets_;
    std::vector<game::Obstacle*> obstacles_;
    std::vector<game::ExplosiveBarrel*> barrels_;
    std::vector<game::RoboLaser*> lasers_;
    std::vector<game::RobotLimbs*> models_;
    double busyUntil_ = 0;               // real s: the finger or the hand is busy until then
    double buttonSeenAt_ = -1;           // real s: when the button now on screen was first seen
    double nextChanceAt_ = 0;            // real s: a chance not taken waits until then
    Offer offer_ = Offer::None;          // the choice for the survive offer on screen
    Offer levelEndOffer_ = Offer::None;  // the choice for the level-end window on screen
    double lastSwordWorkAt_ = -1e9;      // real s: when something last stood within the sword's reach
    double needleStopAt_ = 0;            // real s: when the needle is to be stopped
    int fullScreenAdsUp_ = 0;            // interstitials and rewarded ads covering the screen
    double adExpectedUntil_ = -1;        // real s: a tap asked for an ad that has not come up yet
    engine::Subscription onAdShown_[2], onAdHidden_[2], onAdFailed_[2];
    long swipes_ = 0, taps_ = 0, chances_ = 0;
};

}  // namespace app
