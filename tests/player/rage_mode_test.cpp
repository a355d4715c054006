// A run of sword hits fills the rage meter; rage mode lasts nine seconds and
// damage, a weapon change or silence resets it.

#include "player/rage_mode.h"
#include "platform/render/mesh_renderer.h"
#include "player_world.h"

namespace game::testing {
namespace {

// Feeds sword hits, damage and weapon changes to a RageMode through the hub and watches its meter,
// its fire object and the two counters of enter and exit events. Make builds a fresh meter around
// the same hands and fire. Hits spaces the blows in game time, and each test then runs the clock
// to either side of a limit to pin down when the meter drains or rage ends.
struct RageModeTest : PlayerWorld {
    engine::GameObject& hands = world.CreateObject("Hands");
    engine::GameObject& fire = world.CreateObject("Fire", &hands.transform());
    engine::MeshRenderer& handRenderer = hands.AddComponent<engine::MeshRenderer>();
    engine::GameObject& rageObject = world.CreateObject("Rage");
    RageMode* rage = nullptr;
    int entered = 0, exited = 0;
    engine::Subscription onEntered = hub.OnPlayerEnteredRageMode.Add([this] { ++entered; });
    engine::Subscription onExited = hub.OnPlayerExitedRageMode.Add([this] { ++exited; });

    RageModeTest() {
        handRenderer.SetSharedMaterial(
            std::make_shared<engine::Material>("Hands", engine::Color(0.2f, 0.4f, 0.6f, 1)));
        fire.SetActive(false);
        Make(true);
    }
    // The meter records the hands' colours when it is created, so it is made after them.
    void Make(bool enabled) {
        // The object is off while the meter is set up, so its renderers and effects are in place
        // before it wakes. A frame passes between destroying the old meter and adding the new one.
        // On the first call there is nothing to destroy.
        rageObject.SetActive(false);
        if (rage) world.Destroy(*rage);
        world.StepFrames(1);
        rage = &rageObject.AddComponent<RageMode>();
        rage->SetEnabled(enabled);
        rage->renderers = {&handRenderer};
        rage->fireEffects = {&fire};
        rageObject.SetActive(true);
        world.StepFrames(1);
    }
    // Waits only between hits, so it returns at the moment of the last one: Hits(9, 2.9) spans 8 ×
    // 2.9 = 23.2 s.
    void Hits(int count, double secondsApart) {
        for (int i = 0; i < count; ++i) {
            if (i > 0) RunFor(secondsApart);
            hub.OnSwordHit.Raise({0, 1, 3});
        }
    }
};

TEST_F(RageModeTest, TenHitsUnderThreeSecondsApartEnterRageOnTheTenthForNineSeconds) {
    Hits(9, 2.9);
    EXPECT_EQ(entered, 0);
    EXPECT_FLOAT_EQ(rage->currentRage(), 9);
    hub.OnSwordHit.Raise({0, 1, 3});
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(rage->IsActivated());
    EXPECT_TRUE(fire.activeSelf());
    const double start = Now();
    hub.OnSwordHit.Raise({0, 1, 3});
    EXPECT_FLOAT_EQ(rage->currentRage(), 10) << "hits are ignored while active";
    // No hit lands during this time. If the silence drain ran, 5.9 s beyond the three-second wait
    // would take 17.7 units and empty the meter of 10 early.
    RunUntil(start + 8.9);
    EXPECT_TRUE(rage->IsActivated()) << "no drain while active";
    RunUntil(start + 9.1);
    EXPECT_FALSE(rage->IsActivated());
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(fire.activeSelf());
    EXPECT_EQ(rage->currentRage(), 0);
}

TEST_F(RageModeTest, SilenceOfThreeSecondsDrainsThreeUnitsASecondThenResets) {
    Hits(6, 1.0);
    const double lastHit = Now();
    RunUntil(lastHit + 2.95);
    EXPECT_FLOAT_EQ(rage->currentRage(), 6) << "the drain waits three seconds";
    RunUntil(lastHit + 4.0);
    // One second past the wait costs three units, 6 - 3 = 3. The drain moves by 0.05 a frame, so
    // the tolerance covers two frames.
    EXPECT_NEAR(rage->currentRage(), 3, 0.1f);
    EXPECT_EQ(exited, 0);
    RunUntil(lastHit + 5.1);
    // Six units last two seconds, so the meter is empty about 5.0 s after the last hit. The final
    // step may carry it slightly below zero.
    EXPECT_LE(rage->currentRage(), 0);
    EXPECT_EQ(exited, 1) << "the exit is announced although rage mode was never entered";
    EXPECT_EQ(entered, 0);
}

TEST_F(RageModeTest, AHitRestartsTheDrainWait) {
    Hits(2, 2.9);
    // This ends 5.8 s after the first hit. Had the wait been counted from there, 2.8 s of drain
    // would have emptied the meter.
    RunFor(2.9);
    EXPECT_FLOAT_EQ(rage->currentRage(), 2);
}

TEST_F(RageModeTest, DamageEndsRageModeAndClearsAChargingMeter) {
    Hits(4, 0.5);
    hub.OnPlayerDamaged.Raise(0.5f);
    EXPECT_EQ(rage->currentRage(), 0);
    Hits(10, 0.1);
    ASSERT_TRUE(rage->IsActivated());
    hub.OnPlayerDamaged.Raise(0.5f);
    EXPECT_FALSE(rage->IsActivated());
    EXPECT_FALSE(fire.activeSelf());
}

TEST_F(RageModeTest, ResetRestoresTheHandColours) {
    Hits(10, 0.1);
    // Stands in for a colour change during rage; the reset must bring back the colour recorded
    // when the meter was made.
    handRenderer.material()->color = {1, 0.3f, 0, 1};
    rage->ResetRage();
    EXPECT_EQ(handRenderer.material()->color, engine::Color(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(RageModeTest, TheShurikenGathersNoRageAndTheKatanaOneUnitAHitAgain) {
    Hits(5, 0.1);
    hub.ChangeWeapon.Raise(WeaponType::Shuriken);
    EXPECT_EQ(rage->currentRage(), 0);
    Hits(3, 0.1);
    EXPECT_EQ(rage->currentRage(), 0);
    hub.ChangeWeapon.Raise(WeaponType::Katana);
    // Announcing the same weapon twice must not add up its gain: two hits give 2, not 4.
    hub.ChangeWeapon.Raise(WeaponType::Katana);
    Hits(2, 0.1);
    EXPECT_FLOAT_EQ(rage->currentRage(), 2);
}

TEST_F(RageModeTest, AResetPeriodStillEndsTheNextOneOnItsOwnSchedule) {
    Hits(10, 0.1);
    const double firstStart = Now();
    RunFor(1.0);
    hub.OnPlayerDamaged.Raise(1.0f);
    // The second rage starts 1.0 + 0.9 = 1.9 s after the first, so nine seconds of its own would
    // last until 10.9 s. The check at 9.1 s finds it already over.
    Hits(10, 0.1);
    ASSERT_TRUE(rage->IsActivated());
    RunUntil(firstStart + 9.1);
    EXPECT_FALSE(rage->IsActivated()) << "the first period's end came first";
}

TEST_F(RageModeTest, DisabledGathersNothingAndRaisesNothing) {
    Make(false);
    // Swapping out the enabled meter from the constructor may itself announce an exit, so the
    // count starts again here.
    exited = 0;
    Hits(12, 0.1);
    hub.OnPlayerDamaged.Raise(0.5f);
    hub.ChangeWeapon.Raise(WeaponType::Shuriken);
    // Long enough for the three-second wait and a full drain, so a late exit event would be
    // caught.
    RunFor(6);
    EXPECT_EQ(rage->currentRage(), 0);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(exited, 0);
}

}  // namespace
}  // namespace game::testing
