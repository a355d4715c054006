// The levels with shooting enemies, crates and barrels, played by the
// autoplay player through touches alone, each with five seeds: every one is
// won, and across the runs the things these levels are made for happen —
// a bullet cut in half, an enemy thrown as a ragdoll by a barrel, a mid-air
// hold of a shuriken jump ended by a barrel, rage mode. Everything is counted
// from hub events and the components' own state, never from the log.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/play_session.h"
#include "core/observer.h"
#include "enemies/bullet.h"
#include "enemies/ragdoll.h"
#include "flow/control_point.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "player/player.h"
#include "progression/game_constants.h"

namespace {

using app::LevelOutcome;
using game::GameConstants;

constexpr int kFirstNewScene = 6;  // index of Level6 in the level sequence (Level1 is 0)
constexpr int kNewLevels = 3;

/// What the runs showed, summed over levels and seeds.
struct Sightings {
    int bulletsCut = 0;
    int thrownByBarrel = 0;
    int holds = 0;
    int holdsEndedByBarrel = 0;
    int rageEntered = 0;
};

/// Watches one level: hub events and what the components show after every frame.
struct LevelWatch : app::FrameWatcher {
    game::Observer& hub;
    engine::World& world;
    Sightings& seen;
    bool inHold = false;
    bool blastThisStep = false;
    std::vector<engine::Handle<game::Bullet>> cutBullets;
    std::vector<engine::Handle<game::Ragdoll>> thrown;
    std::vector<game::Bullet*> bullets;
    std::vector<game::Ragdoll*> ragdolls;
    engine::Subscription onRage, onHold, onBarrel, onHoldEnd;

    LevelWatch(game::Observer& events, engine::World& level, Sightings& sightings)
        : hub(events), world(level), seen(sightings) {
        onRage = hub.OnPlayerEnteredRageMode.Add([this] { ++seen.rageEntered; });
        onHold = hub.OnPlayerEnteredSlowMo.Add([this] {
            inHold = true;
            ++seen.holds;
        });
        // Subscribed before the player's own handler, so this runs first within the blast.
        onBarrel = hub.OnBarrelExploded.Add([this] { blastThisStep = true; });
        onHoldEnd = hub.OnPlayerExitedSlowMo.Add([this] {
            // Ended by the barrel when it ends within the blast's step, not by its own time.
            if (inHold && blastThisStep) ++seen.holdsEndedByBarrel;
            inHold = false;
        });
    }
    void AfterStep() override {
        Look();
        blastThisStep = false;
    }

    /// After each frame: newly cut bullets, and ragdolls thrown within a blast's frame.
    void Look() {
        bullets.clear();
        world.FindObjectsOfType(bullets, true);
        for (game::Bullet* bullet : bullets)
            if (!bullet->canReturn && !Known(cutBullets, bullet)) {
                cutBullets.emplace_back(bullet);
                ++seen.bulletsCut;
            }
        ragdolls.clear();
        world.FindObjectsOfType(ragdolls, true);
        for (game::Ragdoll* ragdoll : ragdolls)
            if (blastThisStep && ragdoll->IsRagdollActive() && !Known(thrown, ragdoll)) {
                thrown.emplace_back(ragdoll);
                ++seen.thrownByBarrel;
            }
    }
    template <class T>
    static bool Known(const std::vector<engine::Handle<T>>& list, T* item) {
        for (const auto& handle : list)
            if (handle.Get() == item) return true;
        return false;
    }
};

struct ShooterLevels : ::testing::Test {
    engine::LogCapture log;

    ShooterLevels() { engine::Log::SetStderrEnabled(false); }
    ~ShooterLevels() override { engine::Log::SetStderrEnabled(true); }
    std::string FirstError() const {
        for (const auto& line : log.lines)
            if (line.type == engine::LogType::Error || line.type == engine::LogType::Exception)
                return line.text;
        return "";
    }

    /// Plays the new levels from a fresh save with `seed`; false when one was not won.
    bool PlayWithSeed(unsigned seed, Sightings& seen) {
        std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
        save->SetInt(GameConstants::PrefsCurrentScene, kFirstNewScene - 1);
        save->SetInt(GameConstants::PrefsCurrentUILevel, kFirstNewScene);
        app::SessionSettings settings;
        settings.content = BR_CONTENT_DIR;
        settings.seed = seed;
        settings.autoplay.skill = 1;
        settings.levelTimeLimit = 60;
        app::PlaySession session(*save, settings);
        if (!session.ok() || !session.WaitForLevel()) {
            ADD_FAILURE() << FirstError();
            return false;
        }
        for (int i = 0; i < kNewLevels; ++i) {
            const std::string expected = "Level" + std::to_string(kFirstNewScene + i);
            EXPECT_EQ(session.world().activeScene().name(), expected);
            game::Observer* hub = session.hub();
            if (!hub) return false;
            // On the jump level the player takes the shurikens for the jump and the fight it lands
            // in, and the katana again once that waypoint is passed, as a person does with the
            // weapon selector's buttons.
            engine::Subscription weapons;
            if (expected == "Level7")
                weapons = hub->OnPointPassed.Add([hub](game::ControlPoint& point) {
                    const std::string& name = point.gameObject().name;
                    if (name == "Point2") hub->ChangeWeapon.Raise(game::WeaponType::Shuriken);
                    if (name == "Point3") hub->ChangeWeapon.Raise(game::WeaponType::Katana);
                });
            LevelWatch watch(*hub, session.world(), seen);
            session.AddFrameWatcher(&watch);
            const app::LevelResult level = session.PlayLevel();
            session.RemoveFrameWatcher(&watch);
            if (level.outcome != LevelOutcome::Won) {
                ADD_FAILURE() << expected << " not won after " << level.seconds
                              << " s: " << int(level.outcome) << ", " << level.enemiesDefeated << " defeated";
                return false;
            }
        }
        return true;
    }
};

TEST_F(ShooterLevels, AreWonWithSkillOneOnFiveSeedsAndShowWhatTheyAreMadeFor) {
    Sightings seen;
    for (unsigned seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_TRUE(PlayWithSeed(seed, seen));
    }
    EXPECT_EQ(FirstError(), "");
    EXPECT_GT(seen.bulletsCut, 0) << "a bullet cut in half";
    EXPECT_GT(seen.thrownByBarrel, 0) << "an enemy thrown by a barrel";
    EXPECT_GT(seen.holdsEndedByBarrel, 0) << "a shuriken jump's hold ended by a barrel";
    EXPECT_GT(seen.rageEntered, 0) << "rage mode entered";
    std::printf("bullets cut %d, thrown by barrels %d, holds %d, ended by barrels %d, rage entered %d\n",
                seen.bulletsCut, seen.thrownByBarrel, seen.holds, seen.holdsEndedByBarrel, seen.rageEntered);
}

}  // namespace
