// The choreography of a boss level: stars in hand and no skill button at the
// start; after the defeat the sword, the jump to the final spot while the
// intact model sinks, the breakable copy, its head watched, and the win two
// seconds after the head is cut.

#include <gtest/gtest.h>

#include "boss/boss_fight_handler.h"
#include "boss/boss_world.h"

using namespace game;
using game::testing::BossWorld;

namespace {

// Fixture for a boss level: one stage object holds the handler and the two places the player's rig
// is moved to, while hub subscriptions record weapon changes, the hiding of the skill button and
// wins. The vector and counters are declared before the subscriptions that write to them, so they
// are destroyed after them.
struct BossFight : BossWorld {
    engine::GameObject& stage = world.CreateObject("BossFight");
    engine::GameObject& finalPlace = world.CreateObject("FinalFightPlace", &stage.transform());
    engine::GameObject& groundPlace = world.CreateObject("GroundPlace", &stage.transform());
    std::vector<WeaponType> weapons;
    int skillButtonHidden = 0, wins = 0;
    engine::Subscription onWeapon = hub.ChangeWeapon.Add([this](WeaponType w) { weapons.push_back(w); });
    engine::Subscription onHide = hub.HideShurikenSkillButton.Add([this] { ++skillButtonHidden; });
    engine::Subscription onWin = hub.OnWinLevel.Add([this] { ++wins; });

    BossFight() {
        finalPlace.transform().SetPosition({0, 0.3f, 22});
        groundPlace.transform().SetPosition({0, 0, 19});
        // Switched off while the handler is added, so both places are set before its object
        // becomes active.
        stage.SetActive(false);
        auto& handler = stage.AddComponent<BossFightHandler>();
        handler.finalFightPlace = finalPlace.transform();
        handler.groundPlace = groundPlace.transform();
        stage.SetActive(true);
    }
};

TEST_F(BossFight, RunsFromStarsInHandThroughTheDefeatToTheWinTwoSecondsAfterTheHead) {
    // On level 1 the robot mounts a single laser, so the one star thrown below is enough for the
    // defeat.
    BossRobot& robot = GreetedRobot(1);
    const BossFightHandler& handler = *stage.GetComponent<BossFightHandler>();
    ASSERT_EQ(handler.bossRobot.Get(), &robot);
    hub.OnStartGame.Raise();
    EXPECT_EQ(weapons, std::vector<WeaponType>{WeaponType::Shuriken});
    EXPECT_EQ(skillButtonHidden, 1);

    world.StepSeconds(BossRobot::kAttackAfterGreet);
    HitWithStar(*robot.activeLasers[0]);
    EXPECT_EQ(weapons.back(), WeaponType::Katana) << "the sword at the defeat";
    // The waits add up from the defeat: later steps subtract the time already spent, so this 0.05
    // s margin carries through to the checks of the jump, the copy and the head. The constants
    // must therefore stay in the order sink, jump, replace, head.
    world.StepSeconds(BossFightHandler::kSinkTime + 0.05);
    EXPECT_FLOAT_EQ(robot.transform().GetChild(0).localPosition().y, BossFightHandler::kSunkHeight);
    world.StepSeconds(BossFightHandler::kJumpTime - BossFightHandler::kSinkTime);
    EXPECT_LT(glm::distance(playerRig.transform().position(), finalPlace.transform().position()), 1e-3f);
    EXPECT_EQ(robot.BreakableCopy(), nullptr) << "the copy comes 2 s after the defeat";
    world.StepSeconds(BossFightHandler::kReplaceAfter - BossFightHandler::kJumpTime);
    ASSERT_NE(robot.BreakableCopy(), nullptr);
    EXPECT_EQ(handler.sliceableHead.Get(), nullptr) << "the head is looked for half a second later";
    world.StepSeconds(BossFightHandler::kHeadAfter - BossFightHandler::kReplaceAfter);
    SliceableHeadParent* head = robot.BreakableCopy()->GetComponentInChildren<SliceableHeadParent>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(handler.sliceableHead.Get(), head);

    // The event is raised directly, so the ending is tested without a real cut.
    head->OnSliced.Raise();
    const double cutAt = RealTime();
    world.StepSeconds(BossFightHandler::kStepDownTime + 0.05);
    EXPECT_LT(glm::distance(playerRig.transform().position(), groundPlace.transform().position()), 1e-3f);
    EXPECT_EQ(wins, 0);
    while (wins == 0 && RealTime() - cutAt < 5) world.StepFrames(1);
    // The wait gives up after 5 s, so a win that never comes fails here.
    EXPECT_EQ(wins, 1);
    EXPECT_NEAR(RealTime() - cutAt, BossFightHandler::kWinDelay, 0.05);
}

}  // namespace
