// Hit points, the shares of health lost that the hub announces, the heal on
// every sword hit and the damage-free recovery with its vignette.

#include <vector>

#include "platform/ui/image.h"
#include "player/player_health.h"
#include "player/player_health_vignette.h"
#include "player_world.h"

namespace game::testing {
namespace {

// Health and vignette sit on one player object, and the hub's damage, heal and kill events are
// recorded. Tests change the health by direct hits or hub events, then compare it with the
// announced shares and the alpha of the image.
struct PlayerHealthTest : PlayerWorld {
    engine::GameObject& player = world.CreateObject("Player");
    PlayerHealth& health = player.AddComponent<PlayerHealth>();
    engine::Image& vignetteImage = world.CreateObject("Vignette").AddComponent<engine::Image>();
    PlayerHealthVignette& vignette = player.AddComponent<PlayerHealthVignette>();
    std::vector<float> damaged, healed;
    int kills = 0;
    // The subscriptions are declared below the vectors and the counter that their lambdas write
    // to, so they are destroyed first.
    engine::Subscription onDamaged =
        hub.OnPlayerDamaged.Add([this](float share) { damaged.push_back(share); });
    engine::Subscription onHealed = hub.OnPlayerHealed.Add([this](float share) { healed.push_back(share); });
    engine::Subscription onKilled = hub.OnPlayerKilled.Add([this] { ++kills; });

    PlayerHealthTest() {
        vignette.vignette = &vignetteImage;
        vignetteImage.color = {0.8f, 0.1f, 0.1f, 0.7f};
        world.StepFrames(1);
        hub.OnStartGame.Raise();
        // Drops whatever the start announced, so that tests can compare the whole list with their
        // own hits.
        damaged.clear();
    }
};

TEST_F(PlayerHealthTest, HealthThreeTakesThreeHitsWithSharesHalfOneAndOneAndAHalf) {
    EXPECT_EQ(health.maxHealth, 3);
    health.TakeDamage();
    health.TakeDamage();
    EXPECT_EQ(kills, 0);
    health.TakeDamage();
    // The share is the points lost divided by maxHealth - 1, here 2: 1/2, 2/2 and 3/2. It passes 1
    // with the last hit and is not clamped.
    EXPECT_EQ(damaged, (std::vector<float>{0.5f, 1.0f, 1.5f}));
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(health.currentHealth, 0);
    EXPECT_FLOAT_EQ(vignetteImage.alpha(), 1.5f) << "the vignette shows the last share";
    EXPECT_FLOAT_EQ(vignetteImage.color.x, 0.8f) << "its colour is kept";
    health.TakeDamage();
    EXPECT_EQ(kills, 2) << "death leaves the component running while the survive offer is open";
}

TEST_F(PlayerHealthTest, GameStartAndRevivalSetFullHealthAndClearTheVignette) {
    health.TakeDamage();
    health.TakeDamage();
    hub.OnPlayerReanimate.Raise();
    EXPECT_EQ(health.currentHealth, 3);
    // The refill is announced through the damage event as well, with a share of 0.
    EXPECT_FLOAT_EQ(damaged.back(), 0);
    EXPECT_FLOAT_EQ(vignetteImage.alpha(), 0) << "full health shows no vignette";
}

TEST_F(PlayerHealthTest, SwordHitHealsTheUpgradeAmountUpToFullHealth) {
    health.TakeDamage();
    hub.OnSwordHit.Raise({0, 1, 2});
    // One hit heals half a point here: 2 to 2.5, then 3, and the third changes nothing.
    EXPECT_FLOAT_EQ(health.currentHealth, 2.5f);
    hub.OnSwordHit.Raise({0, 1, 2});
    hub.OnSwordHit.Raise({0, 1, 2});
    EXPECT_FLOAT_EQ(health.currentHealth, 3) << "clamped to full health";
    ASSERT_EQ(healed.size(), 3u);
    // Half a point is missing after the first hit, and 0.5 / 2 = 0.25. The third hit finds full
    // health and still announces, with 0.
    EXPECT_FLOAT_EQ(healed[0], 0.25f);
    EXPECT_FLOAT_EQ(healed[2], 0);
}

TEST_F(PlayerHealthTest, TwoDamageFreeSecondsStartAOneSecondRecoveryToFullHealth) {
    health.TakeDamage();
    health.TakeDamage();
    const double hitTime = Now();
    RunUntil(hitTime + 1.95);
    EXPECT_FALSE(health.IsRecovering());
    EXPECT_EQ(health.currentHealth, 1);
    RunUntil(hitTime + 2.1);
    // The recovery is about 0.1 s old, so the health lies between the 1 left by the hits and the
    // full 3: it rises gradually and does not jump.
    EXPECT_TRUE(health.IsRecovering());
    EXPECT_GT(health.currentHealth, 1);
    EXPECT_LT(health.currentHealth, 3);
    RunUntil(hitTime + 3.1);
    EXPECT_FALSE(health.IsRecovering());
    EXPECT_FLOAT_EQ(health.currentHealth, 3);
    EXPECT_NEAR(vignetteImage.alpha(), 0, 1e-6f);
}

TEST_F(PlayerHealthTest, AHitBeforeTheTwoSecondsPostponesTheRecovery) {
    health.TakeDamage();
    RunFor(1.9);
    health.TakeDamage();
    const double secondHit = Now();
    RunUntil(secondHit + 1.95);
    // This is 3.85 s after the first hit, whose own two seconds would have ended just 0.1 s after
    // the second.
    EXPECT_FALSE(health.IsRecovering()) << "the second hit restarted the two seconds";
    EXPECT_EQ(health.currentHealth, 1);
    RunUntil(secondHit + 2.1);
    EXPECT_TRUE(health.IsRecovering());
}

TEST_F(PlayerHealthTest, DamageDuringTheRecoveryStopsIt) {
    health.TakeDamage();
    RunFor(2.3);
    ASSERT_TRUE(health.IsRecovering());
    const float partly = health.currentHealth;
    health.TakeDamage();
    EXPECT_FALSE(health.IsRecovering());
    // One second is less than the two damage-free seconds a new recovery needs, so points gained
    // here could only come from the stopped one.
    RunFor(1.0);
    EXPECT_FLOAT_EQ(health.currentHealth, partly - 1) << "nothing recovered since the hit";
}

// Uses a bare component without a world. With maxHealth 1 the usual divisor maxHealth - 1 would be
// 0; the expected share of 1 for one lost point means dividing by 1.
TEST(PlayerHealthShare, FullHealthOfOnePointDoesNotDivideByZero) {
    PlayerHealth health;
    health.maxHealth = 1;
    health.currentHealth = 0;
    EXPECT_FLOAT_EQ(health.ShareLost(), 1);
}

TEST_F(PlayerWorld, MissingUpgradeTablesFallBackToThreePointsWithAnError) {
    // The tables are emptied before the component exists, so it cannot have picked up values from
    // them. The two sword hits below show that the error is not repeated.
    tables->playerHealthProgression.clear();
    tables->damageMultiplierProgression.clear();
    PlayerHealth& health = world.CreateObject("Player").AddComponent<PlayerHealth>();
    hub.OnStartGame.Raise();
    hub.OnSwordHit.Raise({0, 0, 0});
    hub.OnSwordHit.Raise({0, 0, 0});
    EXPECT_EQ(health.maxHealth, PlayerHealth::kFallbackHealth);
    EXPECT_EQ(log.CountContaining("player-health upgrade", engine::LogType::Error), 1);
    EXPECT_EQ(log.CountContaining("heal-on-hit upgrade", engine::LogType::Error), 1)
        << "logged once, not per hit";
}

}  // namespace
}  // namespace game::testing
