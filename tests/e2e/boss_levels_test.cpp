// The boss levels played whole by the autoplay player from a save that
// stands at them: at full skill every laser the robot used is blown up by a
// star, the breakable copy's head is cut, the level is won two seconds later
// and the level-end window pays; at skill 0 the beams wear the player down
// and the level is lost. The later boss level fights with more lasers.

#include <gtest/gtest.h>

#include <vector>

#include "boss/boss_robot.h"
#include "boss/robo_laser_health.h"
#include "core/observer.h"
#include "e2e/play_fixture.h"
#include "enemies/sliceable_head_parent.h"
#include "progression/game_constants.h"

namespace {

using app::LevelOutcome;
using game::GameConstants;

struct BossLevel {
    const char* scene;
    int sceneIndex;  // in the level sequence
    int uiLevel;
};
constexpr BossLevel kBossLevels[] = {{"BossLevel1", 10, 11}, {"BossLevel2", 11, 12}};

/// What one boss level showed, from the robot's, the lasers' and the head's own events.
struct BossTally {
    int lasersExploded = 0, activeLasers = 0;
    double headCutAt = -1, wonAt = -1;
    bool robotDefeated = false;
    std::vector<engine::Subscription> subscriptions;
    engine::Handle<game::BossRobot> robot;  // the scene may go (a restart) while it is watched

    void Watch(engine::World& world, game::Observer& hub) {
        robot = world.FindObjectOfType<game::BossRobot>();
        ASSERT_TRUE(robot);
        std::vector<game::RoboLaserHealth*> healths;
        world.FindObjectsOfType(healths, true);
        for (auto* health : healths)
            subscriptions.push_back(health->OnExploded.Add([this] { ++lasersExploded; }));
        subscriptions.push_back(robot->OnDefeated.Add([this] {
            robotDefeated = true;
            activeLasers = int(robot->activeLasers.size());
        }));
        subscriptions.push_back(hub.OnWinLevel.Add([this, &world] { wonAt = world.time().unscaledTime(); }));
    }
    /// Once the breakable copy is up, its head is watched too.
    void WatchHead(engine::World& world) {
        if (headWatched || !robot || !robot->BreakableCopy()) return;
        auto* head = robot->BreakableCopy()->GetComponentInChildren<game::SliceableHeadParent>();
        if (!head) return;
        headWatched = true;
        subscriptions.push_back(
            head->OnSliced.Add([this, &world] { headCutAt = world.time().unscaledTime(); }));
    }
    bool headWatched = false;
};

struct BossLevels : e2e::E2E {
    void StandAt(const BossLevel& level) {
        save->SetInt(GameConstants::PrefsCurrentScene, level.sceneIndex);
        save->SetInt(GameConstants::PrefsCurrentUILevel, level.uiLevel);
    }
    /// Plays the level on screen to its end, watching the fight.
    app::LevelResult Play(BossTally& tally) {
        tally.Watch(world(), *session->hub());
        struct HeadWatcher : app::FrameWatcher {
            BossTally& tally;
            engine::World& world;
            HeadWatcher(BossTally& t, engine::World& w) : tally(t), world(w) {}
            void AfterStep() override { tally.WatchHead(world); }
        } watcher(tally, world());
        session->AddFrameWatcher(&watcher);
        app::LevelResult result = session->PlayLevel();
        session->RemoveFrameWatcher(&watcher);
        return result;
    }
};

TEST_F(BossLevels, AreWonAtFullSkillOverSeedsEveryLaserByAStarTheHeadCutAndTheWinTwoSecondsLater) {
    int lasersOfFirst = 0;
    for (const BossLevel& level : kBossLevels) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            save = engine::PreferenceStore::InMemory();
            StandAt(level);
            Start(1, app::AfterWin::Next, app::AdsChoice::Skip, seed);
            ASSERT_EQ(Scene(), level.scene);
            BossTally tally;
            const app::LevelResult result = Play(tally);
            const std::string where = std::string(level.scene) + ", seed " + std::to_string(seed);
            EXPECT_EQ(result.outcome, LevelOutcome::Won) << where << " after " << result.seconds << " s";
            EXPECT_TRUE(tally.robotDefeated) << where;
            EXPECT_EQ(tally.lasersExploded, tally.activeLasers)
                << "each laser of the fight blown up once, " << where;
            EXPECT_GE(tally.headCutAt, 0) << where;
            EXPECT_NEAR(tally.wonAt - tally.headCutAt, 2.0, 0.05) << where;
            EXPECT_GT(result.earned, 0) << "the level-end window pays, " << where;
            if (level.uiLevel == kBossLevels[0].uiLevel)
                lasersOfFirst = tally.activeLasers;
            else
                EXPECT_GT(tally.activeLasers, lasersOfFirst)
                    << "the later boss level has more lasers, " << where;
            session.reset();
        }
    }
}

TEST_F(BossLevels, AreLostAtSkillZeroThroughTheSurviveOffer) {
    StandAt(kBossLevels[0]);
    Start(0);
    BossTally tally;
    const app::LevelResult result = Play(tally);
    EXPECT_EQ(result.outcome, LevelOutcome::Lost) << "after " << result.seconds << " s";
    EXPECT_EQ(tally.lasersExploded, 0);
    EXPECT_FALSE(tally.robotDefeated);
}

}  // namespace
