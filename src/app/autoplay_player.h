#pragma once
// A player that plays the game through the touch screen only. Each frame it
// looks at the screen as a person would (where the buttons are, where the
// enemies stand and how close they have come, the bullets flying at it, the
// crates in the way and the barrels among enemies) and puts touches on the
// engine's scripted input for the coming frames: a tap on the start button,
// a short horizontal swipe across what has come within reach (with shurikens
// in hand, a tap on it instead), a tap on the end screen's next (or restart)
// button. It never calls game code and never changes game state; whatever
// happens, happens through those touches.
//
// What it goes for, in order: a bullet about to reach it, a barrel with
// enough enemies around it to be worth setting off, the nearest enemy, the
// nearest crate. Its policy is one number, `skill`: the share of its chances
// it takes. A chance is one moment at which something stands within reach
// and the hand is free; a chance not taken comes back after `hesitation`
// seconds. Skill 0 never swipes; skill 1 takes every chance. Draws come from
// `seed` alone, so a run repeats exactly.

#include <glm/glm.hpp>
#include <random>
#include <vector>

#include "platform/input/scripted_input.h"
#include "platform/scene/component_cache.h"
#include "platform/scene/world.h"

namespace game {
class Bullet;
class Enemy;
class ExplosiveBarrel;
class Obstacle;
class PlayerHands;
class RateAppWindow;
class StartButton;
class WinPanel;
}  // namespace game

namespace app {

/// What the autoplay player does at the end screen after a win.
enum class AfterWin { Next, Restart };

struct AutoplaySettings {
    float skill = 1;    ///< 0..1: the share of chances taken
    unsigned seed = 1;  ///< seed of every draw of the player
    AfterWin afterWin = AfterWin::Next;
    float reach = 8.5f;          ///< units from the camera within which an enemy can be cut
    double reactionTime = 0.25;  ///< real s from seeing a button or a chance to touching
    double strokeTime = 0.5;     ///< real s a sword stroke keeps the hand busy
    double hesitation = 0.7;     ///< real s before a chance not taken comes back
    float swipeLength = 80;      ///< pixels of a swipe, centred on the target
    float aimHeight = 1.1f;      ///< units above an enemy's feet that the swipe crosses
    float bulletReach = 7.0f;    ///< units from the camera within which a bullet is cut
    float throwReach = 20.0f;    ///< units within which a shuriken is thrown at something
    int barrelWorthIt = 2;       ///< enemies around a barrel that make it worth setting off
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
    /// Something on the screen to cut: where it shows and how far it is from the eye.
    struct Target {
        bool found = false;
        glm::vec2 onScreen{0};
        float distance = 0;
    };

    bool LookAtButtons(double now);
    void LookForTargets(double now);
    /// Makes `point` the `best` when it shows on screen within `reach` and nearer than `best`.
    void Consider(glm::vec3 point, float reach, Target& best) const;
    Target NearestBullet(float reach);
    Target WorthwhileBarrel(float reach);
    Target NearestEnemy(float reach);
    Target NearestObstacle(float reach);
    bool ShurikenInHand();
    bool TapButtonOf(const char* what, glm::vec2 where, double now);
    void Swipe(glm::vec2 across, double now);
    void Throw(glm::vec2 at, double now);

    engine::World& world_;
    AutoplaySettings settings_;
    engine::ScriptedInput finger_;
    std::mt19937 draws_;
    // What is on the screen is looked for again only when the scenes changed;
    // in between the player checks which of the things it knows are showing.
    engine::ComponentCache<game::WinPanel> winPanels_;
    engine::ComponentCache<game::RateAppWindow> ratingWindows_;
    engine::ComponentCache<game::StartButton> startButtons_;
    engine::ComponentCache<game::Enemy> allEnemies_;
    engine::ComponentCache<game::Bullet> allBullets_;
    engine::ComponentCache<game::Obstacle> allObstacles_;
    engine::ComponentCache<game::ExplosiveBarrel> allBarrels_;
    engine::ComponentCache<game::PlayerHands> hands_;
    // Kept across frames: looking allocates nothing.
    std::vector<game::Enemy*> enemies_;
    std::vector<game::Bullet*> bullets_;
    std::vector<game::Obstacle*> obstacles_;
    std::vector<game::ExplosiveBarrel*> barrels_;
    double busyUntil_ = 0;                       // real s: the finger or the hand is busy until then
    double buttonSeenAt_ = -1;                   // real s: when the button now on screen was first seen
    double nextChanceAt_ = 0;                    // real s: a chance not taken waits until then
    long swipes_ = 0, taps_ = 0, chances_ = 0;
};

}  // namespace app
