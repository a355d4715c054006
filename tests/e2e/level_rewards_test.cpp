// What won levels pay, played through the level-end window by the autoplay
// player and checked against the rewards the content files add up to: the
// plain reward on no-thanks, the reward times the needle's multiplier after a
// watched ad, and a seeded coin between the two.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/observer.h"
#include "e2e/level_reward_from_files.h"
#include "e2e/play_fixture.h"
#include "platform/scene/component_cache.h"
#include "platform/services/services.h"
#include "platform/services/test_ad_network.h"
#include "progression/game_constants.h"
#include "progression/player_wallet.h"
#include "services/ad_manager.h"
#include "ui/directional_indicator_slider.h"
#include "ui/reward_multiplier_panel.h"
#include "ui/rewarded_multiplier_indicator.h"

namespace {

using app::AdsChoice;
using app::AfterWin;
using app::LevelOutcome;
using e2e::E2E;
using game::GameConstants;

/// How one level's window ended, read from the game as it paid.
struct LevelEnd {
    app::LevelResult level;
    bool paid = false;           ///< the window paid the reward
    bool needleStopped = false;  ///< get-reward stopped the needle (no-thanks leaves it swinging)
    int multiplier = 0;          ///< where the needle stood when the window paid
    long tapsUnderAd = 0;        ///< touches the player made while a rewarded ad covered the screen
};

/// Sees every frame of the levels played and notes, as the level moves on (the
/// window's no-thanks, or next after a watched ad), whether the window had paid
/// and where the needle stood; and any tap made while a rewarded ad was up.
class LevelEndWatcher : public app::FrameWatcher {
public:
    explicit LevelEndWatcher(app::PlaySession& session) : session_(session) {}
    std::vector<LevelEnd> ends;

    void BeforeStep() override {
        // The player has just looked at the screen the last step left.
        if (adUpAfterLastStep_ && session_.player().taps() != tapsAfterLastStep_) ++current_.tapsUnderAd;
        // Each level brings its own hub; the subscription ends with the old one.
        if (game::Observer* hub = session_.hub(); hub && !onNext_.Active())
            onNext_ = hub->OnLoadNextScene.Add([this] { ReadWindow(); });
    }
    void AfterStep() override {
        engine::World& world = session_.world();
        auto* services = world.GetSystem<engine::Services>();
        engine::TestAdNetwork* ads = services ? services->testAds() : nullptr;
        const game::ADManager* manager = managers_.FindObjectOfType(world);
        adUpAfterLastStep_ =
            ads && manager && ads->IsShowing(engine::AdFormat::Rewarded, manager->rewardedID);
        tapsAfterLastStep_ = session_.player().taps();
    }
    void LevelEnded(const app::LevelResult& level) override {
        current_.level = level;
        ends.push_back(current_);
        current_ = LevelEnd{};
    }

private:
    void ReadWindow() {
        const game::RewardMultiplierPanel* panel = panels_.FindObjectOfType(session_.world());
        if (!panel || !panel->RewardPaid()) return;
        current_.paid = true;
        const game::RewardedMultiplierIndicator* indicator = panel->multiplierIndicator.Get();
        const game::DirectionalIndicator_Slider* needle =
            indicator ? indicator->indicatorSlider.Get() : nullptr;
        current_.multiplier = indicator ? indicator->FinalMultiplier() : 0;
        current_.needleStopped = needle && !needle->isActive;
    }

    app::PlaySession& session_;
    engine::Subscription onNext_;
    engine::ComponentCache<game::RewardMultiplierPanel> panels_;
    engine::ComponentCache<game::ADManager> managers_;
    LevelEnd current_;
    bool adUpAfterLastStep_ = false;
    long tapsAfterLastStep_ = 0;
};

struct LevelRewards : E2E {
    /// Plays `count` levels and tells how each one's window ended.
    std::vector<LevelEnd> Play(int count) {
        LevelEndWatcher watcher(*session);
        session->AddFrameWatcher(&watcher);
        for (int i = 0; i < count; ++i)
            if (session->PlayLevel().outcome != LevelOutcome::Won) break;
        session->RemoveFrameWatcher(&watcher);
        return watcher.ends;
    }
    /// The plain reward of `scene` as the files add it up, at the stored money-bonus level.
    int RewardFromFiles(const std::string& scene) {
        const int bonusLevel = save->GetInt(GameConstants::PrefsMoneyBonusUpgradeLevel, 0);
        const e2e::LevelRewardFromFiles fromFiles = e2e::ReadLevelReward(BR_CONTENT_DIR, scene, bonusLevel);
        EXPECT_EQ(fromFiles.problem, "") << scene;
        EXPECT_GT(fromFiles.enemies, 0) << scene;
        return fromFiles.Reward();
    }
    /// What the finish pays before the window opens: the plain reward, on the first UI level only.
    int PaidAtTheFinish(const app::LevelResult& level) {
        return level.uiLevel == 1 ? RewardFromFiles(level.scene) : 0;
    }
};

TEST_F(LevelRewards, WithAdsSkippedFiveWonLevelsLeaveTheSumOfTheirRewardsCountedFromTheFiles) {
    save->SetInt(GameConstants::PrefsMoneyBonusUpgradeLevel, 2);  // the bonus is paid once per enemy
    Start(1, AfterWin::Next, AdsChoice::Skip);
    const std::vector<LevelEnd> ends = Play(5);
    ASSERT_EQ(ends.size(), 5u);
    int total = 0;
    for (const LevelEnd& end : ends) {
        ASSERT_EQ(end.level.outcome, LevelOutcome::Won) << end.level.scene;
        EXPECT_TRUE(end.paid) << end.level.scene << ": the window paid";
        EXPECT_FALSE(end.needleStopped) << end.level.scene << ": no-thanks leaves the needle be";
        const int expected = RewardFromFiles(end.level.scene) + PaidAtTheFinish(end.level);
        EXPECT_EQ(end.level.earned, expected) << end.level.scene << " at UI level " << end.level.uiLevel;
        total += expected;
    }
    EXPECT_EQ(game::PlayerWallet::GetCurrentMoney(), total);
    EXPECT_EQ(save->GetInt(GameConstants::PrefsMoney), total);
    EXPECT_EQ(FirstError(), "");
}

TEST_F(LevelRewards, WithAdsWatchedEachLevelPaysItsRewardTimesTheMultiplierWhereTheNeedleStopped) {
    Start(1, AfterWin::Next, AdsChoice::Watch);
    const std::vector<LevelEnd> ends = Play(5);
    ASSERT_EQ(ends.size(), 5u);
    std::set<int> multipliers;
    int total = 0;
    for (const LevelEnd& end : ends) {
        const std::string& scene = end.level.scene;
        ASSERT_EQ(end.level.outcome, LevelOutcome::Won) << scene;
        ASSERT_TRUE(end.paid) << scene << ": the window paid";
        EXPECT_TRUE(end.needleStopped) << scene;
        EXPECT_GE(end.multiplier, 2) << scene << ": stopped on the scale, after the needle moved";
        EXPECT_LE(end.multiplier, 5) << scene;
        // Paid only at the ad's end, so a next tapped under the ad would have left the plain reward.
        EXPECT_EQ(end.level.earned, end.multiplier * RewardFromFiles(scene) + PaidAtTheFinish(end.level))
            << scene << " stopped at x" << end.multiplier;
        EXPECT_EQ(end.tapsUnderAd, 0) << scene << ": nothing is touched while the ad is up";
        multipliers.insert(end.multiplier);
        total += end.level.earned;
    }
    EXPECT_GT(multipliers.size(), 1u) << "the needle stops at a drawn moment, not always in one zone";
    EXPECT_EQ(game::PlayerWallet::GetCurrentMoney(), total);
    EXPECT_EQ(FirstError(), "");
}

TEST_F(LevelRewards, WithAdsRandomASeededCoinTakesOrLeavesEachWindowsOffer) {
    std::vector<std::vector<int>> earnedByRun;
    for (int run = 0; run < 2; ++run) {
        session.reset();
        save = engine::PreferenceStore::InMemory();
        Start(1, AfterWin::Next, AdsChoice::Random, 1);
        const std::vector<LevelEnd> ends = Play(5);
        ASSERT_EQ(ends.size(), 5u);
        int taken = 0;
        std::vector<int> earned;
        for (const LevelEnd& end : ends) {
            const std::string& scene = end.level.scene;
            ASSERT_EQ(end.level.outcome, LevelOutcome::Won) << scene;
            ASSERT_TRUE(end.paid) << scene;
            const int multiplier = end.needleStopped ? end.multiplier : 1;
            EXPECT_EQ(end.level.earned, multiplier * RewardFromFiles(scene) + PaidAtTheFinish(end.level))
                << scene;
            taken += end.needleStopped ? 1 : 0;
            earned.push_back(end.level.earned);
        }
        EXPECT_GT(taken, 0) << "some offers taken";
        EXPECT_LT(taken, 5) << "some left";
        earnedByRun.push_back(earned);
    }
    EXPECT_EQ(earnedByRun[0], earnedByRun[1]) << "the same seed, the same coins";
}

}  // namespace
