// A laser's charge and beam with their looks, and the swap of the intact
// robot for its breakable copy in the same pose, with its lightning.

#include <gtest/gtest.h>

#include "boss/boss_world.h"
#include "boss/lightning_holder.h"
#include "boss/robot_limbs_switcher.h"

using namespace game;
using game::testing::BossWorld;

namespace {

// Fixture for tests that drive one laser by hand. The BossWorld base is fully constructed before
// the laser member initializer runs, so content, pools and camera are ready when MountedLaser
// builds the robot.
struct Lasers : BossWorld {
    RoboLaser& laser = MountedLaser();

    RoboLaser& MountedLaser() {
        // The order matters: the level is saved before the robot exists, the greeting fills
        // activeLasers so that index 0 is valid, and only then are the robot's routines stopped,
        // since the greeting is what starts them.
        AtLevel(1);
        BossRobot& robot = MakeRobot();
        robot.GreetNStartAttack();
        robot.StopAllRoutines();  // the laser is driven by hand here
        return *robot.activeLasers[0];
    }
    RoboLaserEffect& effect() { return *laser.laserEffect; }
    bool Shown(const engine::Handle<engine::ParticleEffect>& part) { return part->gameObject().activeSelf(); }
};

TEST_F(Lasers, ChargeGrowsTheSparksThenTheBeamFiresUntilStopped) {
    EXPECT_FALSE(Shown(effect().chargeEmbers) || Shown(effect().chargeLight) || Shown(effect().laser));
    laser.StartAttack();
    EXPECT_TRUE(Shown(effect().chargeEmbers) && Shown(effect().chargeLight));
    EXPECT_FALSE(Shown(effect().laser));
    // Half of the charge should put the radius at 0.5 + 0.5 * 2.5 = 1.75. The 0.1 tolerance
    // absorbs the whole-frame steps.
    world.StepSeconds(laser.fullChargeTime * 0.5);
    EXPECT_NEAR(effect().chargeEmbers->shapeRadius, 0.5f + 0.5f * 2.5f, 0.1f) << "halfway from 0.5 to 3";
    EXPECT_FLOAT_EQ(effect().chargeLight->startLifetime, laser.fullChargeTime);
    // The frame the charge completes the sparks stand a little above 3, and the beam sets them to 2.
    float lastChargeRadius = 0;
    // The radius is read before each step, so the last reading comes from the frame before the
    // beam fires. Reading it after the loop would give the shooting radius instead.
    while (!laser.IsShooting()) {
        lastChargeRadius = effect().chargeEmbers->shapeRadius;
        world.StepFrames(1);
    }
    EXPECT_GT(laser.chargeTimer, laser.fullChargeTime);
    EXPECT_GT(lastChargeRadius, 2.9f);
    EXPECT_FLOAT_EQ(effect().chargeEmbers->shapeRadius, RoboLaserEffect::kEmbersRadiusShooting);
    EXPECT_TRUE(Shown(effect().laser));
    EXPECT_FALSE(laser.isCharging);
    world.StepSeconds(3);
    EXPECT_TRUE(laser.IsShooting()) << "the beam stays on until stopped";
    laser.StopAttack();
    EXPECT_FALSE(laser.IsShooting());
    EXPECT_FALSE(Shown(effect().chargeEmbers) || Shown(effect().chargeLight) || Shown(effect().laser));
}

TEST_F(Lasers, StoppedWhileChargingNeverFiresAndStartedAgainChargesFromZero) {
    laser.StartAttack();
    // 0.8 of a charge, a stop, then a full charge time more: a charge that had merely gone on
    // would have reached 1.8 times the full time and fired.
    world.StepSeconds(laser.fullChargeTime * 0.8);
    laser.StopAttack();
    world.StepSeconds(laser.fullChargeTime);
    EXPECT_FALSE(laser.IsShooting());
    laser.StartAttack();
    world.StepSeconds(laser.fullChargeTime * 0.5);
    EXPECT_FALSE(laser.IsShooting());
    EXPECT_NEAR(laser.chargeTimer, laser.fullChargeTime * 0.5, 0.05);
    // Started twice in a row: one charge, not two side by side.
    laser.StartAttack();
    // The second start comes at half charge. Another half must read 0.5 of the full time again; a
    // timer that carried on, or two charges both advancing it, would read about 1.0.
    world.StepSeconds(laser.fullChargeTime * 0.5);
    EXPECT_NEAR(laser.chargeTimer, laser.fullChargeTime * 0.5, 0.05);
}

TEST_F(Lasers, TurnsToTheCameraAndBlowsUpOnceWithNothingRaisedAfter) {
    world.StepSeconds(BossRobot::kRiseTime + 0.1);  // risen: the body it sits on now only sways
    const glm::vec3 toCamera = glm::normalize(view.transform().position() - laser.transform().position());
    // A dot product above 0.995 allows the laser to be about 5.7 degrees off the line to the
    // camera.
    EXPECT_GT(glm::dot(laser.transform().forward(), toCamera), 0.995f);
    int explosions = 0;
    engine::Subscription counted = laser.Health()->OnExploded.Add([&] { ++explosions; });
    // Two halves bring health exactly to zero, for example 100 to 50 to 0. The first must not
    // explode the laser and the second must, so zero already counts as blown up.
    laser.Health()->TakeDamage(laser.Health()->maxHealth * 0.5f);
    EXPECT_EQ(explosions, 0);
    laser.Health()->TakeDamage(laser.Health()->maxHealth * 0.5f);
    EXPECT_EQ(explosions, 1);
    // Damage is sent both directly and through the sword's trigger, because neither path may raise
    // OnExploded a second time.
    laser.Health()->TakeDamage(1);
    HitWithStar(laser);
    EXPECT_EQ(explosions, 1);
    EXPECT_LT(laser.Health()->currentHealth, 0) << "later damage still counts down";
}

// Adds nothing to BossWorld, so each test picks its own level and makes its own robot instead of
// inheriting the laser mounted at level 1.
struct ModelSwap : BossWorld {};

TEST_F(ModelSwap, TheBreakableCopyTakesThePoseBoneByBoneAndTheLightningFlashesForTwoSeconds) {
    AtLevel(2);
    BossRobot& robot = MakeRobot();
    robot.GreetNStartAttack();
    robot.animator->SetTrigger(BossRobot::kHitReaction);
    world.StepSeconds(1.3);  // risen, caught in the middle of its stun
    robot.ReplaceModel();
    engine::GameObject* copy = robot.BreakableCopy();
    ASSERT_NE(copy, nullptr);
    // Hiding the intact model leaves its transforms in place, so its bones can still be compared
    // with the copy's after the swap.
    const RobotLimbs& intact = *robot.robotLimbs;
    const RobotLimbs* pieces = copy->GetComponentInChildren<RobotLimbs>();
    ASSERT_NE(pieces, nullptr) << "the copy's bones are shown";
    EXPECT_FALSE(intact.gameObject().activeSelf()) << "the intact model is hidden";
    // ASSERT_TRUE returns from this lambda only, which keeps a null bone from being dereferenced
    // while the remaining bones are still compared.
    auto expectSame = [](const engine::Transform* a, const engine::Transform* b, const char* what) {
        ASSERT_TRUE(a && b) << what;
        EXPECT_LT(glm::distance(a->position(), b->position()), 1e-3f) << what;
        // The absolute value is needed because q and -q are the same rotation. 0.9999 is the
        // cosine of half the angle, so about 1.6 degrees of difference passes.
        EXPECT_GT(std::abs(glm::dot(a->rotation(), b->rotation())), 0.9999f) << what;
    };
    expectSame(intact.head.Get(), pieces->head.Get(), "head");
    expectSame(intact.hips.Get(), pieces->hips.Get(), "hips");
    for (std::size_t i = 0; i < RobotLimb::kBones; ++i) {
        expectSame(intact.leftArm.limbs[i].Get(), pieces->leftArm.limbs[i].Get(), "left arm");
        expectSame(intact.rightArm.limbs[i].Get(), pieces->rightArm.limbs[i].Get(), "right arm");
        expectSame(intact.leftLeg.limbs[i].Get(), pieces->leftLeg.limbs[i].Get(), "left leg");
        expectSame(intact.rightLeg.limbs[i].Get(), pieces->rightLeg.limbs[i].Get(), "right leg");
    }
    const LightningHolder* lightning = copy->GetComponent<LightningHolder>();
    ASSERT_NE(lightning, nullptr);
    // Checked with no frame stepped since ReplaceModel, so the swap itself has to switch the
    // effects on.
    for (const auto& effect : lightning->effects) EXPECT_TRUE(effect->activeSelf());
    world.StepSeconds(LightningHolder::kFlashTime + 0.1);
    for (const auto& effect : lightning->effects) EXPECT_FALSE(effect->activeSelf());
}

// Runs CopyPose on two hand-made skeletons in a bare world, with only hips and head assigned, so
// the arms and legs are left unset. The log capture is declared before the world and so outlives
// it.
TEST(RobotLimbsSwitcher, KeepsAHeadThatHangsFromTheHipsOfTheCopy) {
    engine::LogCapture log;
    engine::World world;
    auto bone = [&](const char* name, engine::Transform* parent, glm::vec3 at) -> engine::Transform& {
        engine::Transform& t = world.CreateObject(name, parent).transform();
        t.SetLocalPosition(at);
        return t;
    };
    RobotLimbs& from = world.CreateObject("From").AddComponent<RobotLimbs>();
    RobotLimbs& to = world.CreateObject("To").AddComponent<RobotLimbs>();
    from.hips = bone("Hips", &from.transform(), {1, 2, 3});
    from.head = bone("Head", from.hips.Get(), {0, 1, 0.5f});
    // Turning the hips after the head is attached swings the head around them, from (1, 3, 3.5) to
    // about (1.32, 3, 3.38). A copy that ignored the hips' rotation would miss that.
    from.hips->SetRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
    to.hips = bone("Hips", &to.transform(), {0, 0, 0});
    to.head = bone("Head", to.hips.Get(), {0, 1, 0});
    // The target head is a child of the target hips, so moving the hips drags it along. Had the
    // head been placed first and the hips moved afterwards, the head would end up away from its
    // source, which the next check catches.
    RobotLimbsSwitcher::CopyPose(from, to);
    EXPECT_LT(glm::distance(to.head->position(), from.head->position()), 1e-4f);
    EXPECT_LT(glm::distance(to.hips->position(), from.hips->position()), 1e-4f);
}

}  // namespace
