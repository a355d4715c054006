// The robot's fight: lasers by level from the table, their mounting, the
// charge, the beam's damage period, the stun of a blown-up laser and the
// defeat at the last one.

#include <gtest/gtest.h>

#include <set>

#include "boss/boss_laser_count_progression.h"
#include "boss/boss_world.h"
#include "enemies/explosion.h"

using namespace game;
using game::testing::BossWorld;

namespace {

TEST(BossLaserCountProgression, CountsByLevelFromTheLastRowThatApplies) {
    const BossLaserCountProgression table{{{2, 3}, {3, 6}}};  // {laserCount, afterLevel}
    struct Case {
        int level, lasers;
    };
    // The bound is inclusive despite the name afterLevel: level 3 already gets 2 lasers and level
    // 6 gets 3. Levels 1 and 2 match no row and fall back to one laser.
    for (auto [level, lasers] : {Case{1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {40, 3}})
        EXPECT_EQ(table.LaserCountFor(level), lasers) << "level " << level;
    EXPECT_EQ(BossLaserCountProgression{}.LaserCountFor(9), 1) << "no table: one laser";
    // Rows are walked in order, not sorted: a later row for an earlier level wins over an earlier one.
    const BossLaserCountProgression unsorted{{{3, 6}, {2, 3}}};
    // Level 7 satisfies both rows; {2, 3} stands last, so the answer is 2 and not 3.
    EXPECT_EQ(unsorted.LaserCountFor(7), 2);
}

struct BossRobotFight : BossWorld {
    int stuns = 0;
    int defeats = 0;
    // Empty until CountDefeats is called; a test that skips that call sees defeats stay at 0.
    engine::Subscription onDefeated;

    // Copies the list as plain pointers, so a test keeps checking the same lasers in the same
    // order whatever the robot later does to its own list. The pointers hold only while the
    // robot's lasers exist.
    std::vector<RoboLaser*> Active(BossRobot& robot) {
        std::vector<RoboLaser*> lasers;
        for (const auto& laser : robot.activeLasers) lasers.push_back(laser.Get());
        return lasers;
    }
    // Must be called before the last laser is hit, because the defeat is raised within that hit.
    void CountDefeats(BossRobot& robot) {
        onDefeated = robot.OnDefeated.Add([this] { ++defeats; });
    }
};

TEST_F(BossRobotFight, WaitsBelowGroundWithItsLasersPutAway) {
    // MakeRobot leaves the robot ungreeted, which is the state under test here; GreetedRobot would
    // already have mounted the lasers.
    BossRobot& robot = MakeRobot();
    EXPECT_FALSE(robot.animator->enabled());
    EXPECT_EQ(robot.animator->transform().localPosition(), BossRobot::kHiddenPosition);
    for (const auto& laser : robot.allLasers) EXPECT_FALSE(laser->gameObject().activeSelf());
    EXPECT_TRUE(robot.lookAtTarget->canLookAt);
    EXPECT_EQ(robot.lookAtTarget->lookAtTarget.Get(), &view.transform());
}

TEST_F(BossRobotFight, UsesTheLasersOfItsLevelEachOnAPlaceOfItsOwn) {
    // The shipped table: two lasers from level 11, three from 12, four from 20.
    struct Case {
        int level;
        std::size_t lasers;
    };
    // The levels sit on both sides of a step, such as 19 with three lasers and 20 with four; 500
    // shows that the last row holds for good.
    for (auto [level, lasers] : {Case{2, 1}, {11, 2}, {12, 3}, {19, 3}, {20, 4}, {500, 4}}) {
        BossRobot& robot = GreetedRobot(level);
        ASSERT_EQ(robot.activeLasers.size(), lasers) << "level " << level;
        // A set drops duplicates, so two lasers on one place would leave fewer places than lasers.
        std::set<const engine::Transform*> places;
        for (RoboLaser* laser : Active(robot)) {
            EXPECT_TRUE(laser->gameObject().activeSelf());
            ASSERT_NE(laser->Center(), nullptr);
            places.insert(laser->Center());
            // The laser becomes a sibling of its place, not a child of it, so the parents are
            // compared and the position is checked separately.
            EXPECT_EQ(laser->transform().parent(), laser->Center()->parent()) << "mounted where its place is";
            EXPECT_LT(glm::distance(laser->transform().position(), laser->Center()->position()), 1e-3f);
            EXPECT_EQ(laser->lookAtTarget.Get(), &view.transform());
        }
        EXPECT_EQ(places.size(), lasers) << "no place shared, level " << level;
        // A mounted laser takes its place out of the free ones, which is what keeps the next laser
        // off it.
        EXPECT_EQ(robot.freePlaces.size(), robot.laserPlaces.size() - lasers);
        world.Destroy(robot.gameObject());
        world.StepFrames(1);
    }
}

TEST_F(BossRobotFight, OnTheFirstLevelUsesLaserZeroAtTheFirstPlaceUnlessAllAreAsked) {
    BossRobot& first = GreetedRobot(1);
    ASSERT_EQ(first.activeLasers.size(), 1u);
    EXPECT_EQ(first.activeLasers[0].Get(), first.allLasers[0].Get());
    EXPECT_EQ(first.activeLasers[0]->Center(), first.laserPlaces[0].Get());
    world.Destroy(first.gameObject());

    AtLevel(1);
    BossRobot& all = MakeRobot();
    // The flag has to be set before the greeting, since that is when lasers are chosen; hence
    // MakeRobot and a separate greeting call.
    all.activateAllLasers = true;
    all.GreetNStartAttack();
    EXPECT_EQ(all.activeLasers.size(), all.allLasers.size());
}

TEST_F(BossRobotFight, RisesThenChargesAndFiresAndHurtsOncePerPeriodHoweverManyBeamsAreOn) {
    BossRobot& robot = GreetedRobot(11);
    const std::vector<RoboLaser*> lasers = Active(robot);
    ASSERT_EQ(lasers.size(), 2u);
    world.StepSeconds(BossRobot::kRiseTime + 0.1);
    EXPECT_EQ(robot.animator->transform().localPosition(), BossRobot::kRisenPosition);
    EXPECT_TRUE(robot.animator->enabled());
    for (RoboLaser* laser : lasers) EXPECT_FALSE(laser->isCharging) << "nothing before 3 s";
    // With the earlier wait this ends 0.1 s after the attack is due, so charging has begun.
    world.StepSeconds(BossRobot::kAttackAfterGreet - BossRobot::kRiseTime);
    for (RoboLaser* laser : lasers) EXPECT_TRUE(laser->isCharging);
    while (!lasers[0]->IsShooting() && world.time().time() < 30) world.StepFrames(1);
    // Taken on the first frame that finds laser 0 shooting, so it is exact only to about a frame.
    const double firesAt = world.time().time();
    EXPECT_TRUE(hits.at.empty()) << "no hit while charging";
    // Stopping half a period after the fifth hit keeps frame rounding from changing the count.
    // Damage counted per beam would give ten hits.
    world.StepSeconds(5.5 * robot.damagePeriod);
    for (RoboLaser* laser : lasers) EXPECT_TRUE(laser->IsShooting());
    // Two beams, but one hit per period of beam time: five in five and a half periods.
    ASSERT_EQ(hits.at.size(), 5u);
    // The first hit comes a full period after the beam starts, not at once.
    EXPECT_NEAR(hits.at[0] - firesAt, robot.damagePeriod, 0.05);
    for (std::size_t i = 1; i < hits.at.size(); ++i)
        EXPECT_NEAR(hits.at[i] - hits.at[i - 1], robot.damagePeriod, 0.02) << "hit " << i;
}

TEST_F(BossRobotFight, EachBlownLaserStunsForTwoSecondsAndCountsOnceTheLastDefeatsAtOnce) {
    BossRobot& robot = GreetedRobot(12);
    CountDefeats(robot);
    const std::vector<RoboLaser*> lasers = Active(robot);
    ASSERT_EQ(lasers.size(), 3u);
    world.StepSeconds(BossRobot::kAttackAfterGreet + 0.1);

    HitWithStar(*lasers[0]);
    EXPECT_TRUE(lasers[0]->Health()->AlreadyExploded());
    EXPECT_FALSE(lasers[0]->Health()->gameObject().activeSelf()) << "its object goes";
    for (RoboLaser* laser : lasers) EXPECT_FALSE(laser->isCharging || laser->IsShooting()) << "stunned";
    HitWithStar(*lasers[0]);  // a second star on the wreck
    // The star on the wreck adds nothing: the count stays at 1.
    EXPECT_EQ(robot.defeatedLasersCount, 1);
    // The two waits check 0.1 s before and 0.1 s after the end of the stun.
    world.StepSeconds(BossRobot::kStunTime - 0.1);
    EXPECT_FALSE(lasers[1]->isCharging) << "still stunned";
    world.StepSeconds(0.2);
    EXPECT_TRUE(lasers[1]->isCharging && lasers[2]->isCharging) << "attacking again after 2 s";
    EXPECT_FALSE(lasers[0]->isCharging) << "a blown laser is not started again";

    // A laser blown while the robot is stunned counts too; the restart of the first stun comes on time.
    HitWithStar(*lasers[1]);
    // Halfway into the second stun, so the next laser blows while the robot is still stunned.
    world.StepSeconds(1);
    HitWithStar(*lasers[1]);
    // Laser 1 was hit twice, yet it adds only one to the count.
    EXPECT_EQ(robot.defeatedLasersCount, 2);
    HitWithStar(*lasers[2]);
    EXPECT_EQ(robot.defeatedLasersCount, 3);
    EXPECT_EQ(defeats, 1) << "defeated at the moment the last laser blows";
    // Long enough to outlast the restart still pending from the second laser's stun, due about 1 s
    // from here, as well as a full stun counted from the last hit.
    world.StepSeconds(BossRobot::kStunTime + 0.5);
    for (RoboLaser* laser : lasers)
        EXPECT_FALSE(laser->isCharging || laser->IsShooting()) << "no restart after the defeat";
    EXPECT_EQ(defeats, 1);
    // The charges were cut short after about 0.1 s, so no beam came on to hurt the player.
    EXPECT_TRUE(hits.at.empty());
}

TEST_F(BossRobotFight, ASecondTriggerEntryDoesNotMountTheLasersTwice) {
    BossRobot& robot = GreetedRobot(11);
    // GreetedRobot has already greeted once, so this is the second call; the count must stay at
    // the two lasers of level 11.
    robot.GreetNStartAttack();
    EXPECT_EQ(robot.activeLasers.size(), 2u);
}

TEST_F(BossRobotFight, BlastsComeFromThePoolWhereTheLaserWas) {
    BossRobot& robot = GreetedRobot(2);
    RoboLaser& laser = *robot.activeLasers[0];
    // Read before the hit, because the blast switches this object off and the comparison needs the
    // place where it stood.
    const glm::vec3 where = laser.Health()->transform().position();
    HitWithStar(laser);
    std::vector<Explosion*> blasts;
    world.FindObjectsOfType(blasts);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_LT(glm::distance(blasts[0]->transform().position(), where), 1e-3f);
}

}  // namespace
