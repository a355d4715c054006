// The hint hands: the one over a laser comes two seconds after a waypoint
// starts, prefers a laser on the centre mount, follows it on screen and goes
// (or moves on, on level 2) as lasers blow up; the one over the head comes a
// second after the defeat and goes at the first touch.

#include <gtest/gtest.h>

#include "boss/blink_hand_on_robo_laser.h"
#include "boss/boss_world.h"
#include "boss/loop_hand_on_robo_head.h"
#include "flow/control_point.h"
#include "platform/input/scripted_input.h"

using namespace game;
using game::testing::BossWorld;

namespace {

struct HintHands : BossWorld {
    engine::ScriptedInput finger;
    ControlPoint& point = world.CreateObject("Point").AddComponent<ControlPoint>();
    BossRobot* robot = nullptr;
    BlinkHandOnRoboLaser* laserHand = nullptr;
    LoopHandOnRoboHead* headHand = nullptr;

    /// The robot and the hints created together, as a level scene does, through their first frame.
    void MakeFight(int level, bool allLasers) {
        AtLevel(level);
        world.input().SetSource(&finger);
        engine::GameObject& body = world.Instantiate(*content->Template("enemies/BossRobot"), {0, 0, 26},
                                                     engine::LookRotation({0, 0, -1}));
        body.SetActive(true);
        engine::GameObject& hints = world.Instantiate(*content->Template("ui/BossHints"));
        hints.SetActive(true);
        world.StepFrames(1);
        robot = body.GetComponent<BossRobot>();
        robot->activateAllLasers = allLasers;
        laserHand = hints.GetComponentInChildren<BlinkHandOnRoboLaser>();
        headHand = hints.GetComponentInChildren<LoopHandOnRoboHead>();
        ASSERT_TRUE(robot && laserHand && headHand);
    }
    void StartPoint() { hub.OnPointStarted.Raise(point); }
    std::vector<RoboLaser*> Active() {
        std::vector<RoboLaser*> lasers;
        for (const auto& laser : robot->activeLasers) lasers.push_back(laser.Get());
        return lasers;
    }
    engine::Transform* PlaceNamed(const char* name) {
        for (const auto& place : robot->laserPlaces)
            if (place->gameObject().name == name) return place.Get();
        return nullptr;
    }
};

TEST_F(HintHands, TheLaserHandMarksTheCentreMountTwoSecondsAfterAWaypointAndFollowsItOnScreen) {
    MakeFight(5, true);
    EXPECT_EQ(laserHand->lasers.size(), robot->allLasers.size()) << "gathered before the robot put them away";
    EXPECT_FALSE(laserHand->IsShown());
    StartPoint();
    world.StepSeconds(2.1);
    EXPECT_FALSE(laserHand->IsShown()) << "no laser placed yet: nothing to point at";

    robot->GreetNStartAttack();
    const std::vector<RoboLaser*> lasers = Active();
    // The first laser on the chest's centre mount, the others elsewhere: the centre one is marked, not the
    // last.
    lasers[0]->SetCenter(PlaceNamed("ChestCenter"));
    for (std::size_t i = 1; i < lasers.size(); ++i) lasers[i]->SetCenter(PlaceNamed("BellyPlace"));
    StartPoint();
    world.StepSeconds(1.9);
    EXPECT_FALSE(laserHand->IsShown());
    world.StepSeconds(0.2);
    EXPECT_TRUE(laserHand->IsShown());
    EXPECT_EQ(laserHand->followLaser.Get(), lasers[0]);
    world.StepFrames(2);
    const glm::vec2 onScreen(engine::Camera::main()->WorldToScreenPoint(lasers[0]->transform().position()));
    EXPECT_LT(glm::distance(laserHand->center->position(), onScreen), 1.0f);

    // Without a centre mount, the last laser that shows.
    for (RoboLaser* laser : lasers) laser->SetCenter(PlaceNamed("BellyPlace"));
    StartPoint();
    world.StepSeconds(2.1);
    EXPECT_EQ(laserHand->followLaser.Get(), lasers.back());

    HitWithStar(*lasers[1]);
    EXPECT_FALSE(laserHand->IsShown()) << "away at the first blast, off level 2";
}

TEST_F(HintHands, OnLevelTwoTheLaserHandMovesToALaserStillWholeAfterEachBlast) {
    MakeFight(2, true);
    robot->GreetNStartAttack();
    StartPoint();
    world.StepSeconds(2.1);
    std::vector<RoboLaser*> lasers = Active();
    for (std::size_t blown = 0; blown < lasers.size(); ++blown) {
        ASSERT_TRUE(laserHand->IsShown()) << blown << " blown";
        HitWithStar(*lasers[blown]);
        if (blown + 1 == lasers.size()) break;
        const RoboLaser* next = laserHand->followLaser.Get();
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(next->Health()->AlreadyExploded()) << blown + 1 << " blown";
        EXPECT_EQ(laserHand->lasers.size(), lasers.size() - blown - 1);
    }
    EXPECT_FALSE(laserHand->IsShown()) << "none left";
}

TEST_F(HintHands, OnLevelTwoLasersTheRobotNeverPlacedStayMarkable) {
    MakeFight(2, false);  // the table gives level 2 one laser of four
    robot->GreetNStartAttack();
    StartPoint();
    world.StepSeconds(2.1);
    HitWithStar(*Active()[0]);
    EXPECT_TRUE(laserHand->IsShown());
    EXPECT_EQ(laserHand->lasers.size(), robot->allLasers.size() - 1);
    EXPECT_FALSE(laserHand->followLaser->gameObject().activeSelf()) << "a laser that was never put up";
}

TEST_F(HintHands, TheHeadHandComesASecondAfterTheDefeatAndGoesAtATouchAlreadyHeld) {
    MakeFight(1, false);
    EXPECT_FALSE(headHand->IsShown());
    robot->GreetNStartAttack();
    HitWithStar(*Active()[0]);
    world.StepSeconds(0.9);
    EXPECT_FALSE(headHand->IsShown());
    world.StepSeconds(0.2);
    EXPECT_TRUE(headHand->IsShown());
    world.StepSeconds(1);
    EXPECT_TRUE(headHand->IsShown()) << "it stays until touched";
    finger.Press(RealTime(), {500, 900});
    world.StepFrames(1);
    EXPECT_FALSE(headHand->IsShown());
}

TEST_F(HintHands, AFingerAlreadyDownTakesTheHeadHandAwayInItsFirstFrame) {
    MakeFight(1, false);
    ASSERT_EQ(headHand->bossRobot.Get(), robot);
    finger.Press(RealTime(), {500, 900});
    robot->GreetNStartAttack();
    HitWithStar(*Active()[0]);
    world.StepSeconds(0.9);
    // Seen after every frame around its coming up, it is never there.
    for (int frame = 0; frame < 12; ++frame) {
        world.StepFrames(1);
        EXPECT_FALSE(headHand->IsShown()) << "frame " << frame;
    }
}

}  // namespace
