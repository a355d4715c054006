// Twenty levels from a fresh save with the greedy shopper and every rewarded
// offer turned down, watched from outside the game: each upgrade bought shows
// in play (more health at the start, a larger reward, hits that heal), the
// shuriken picked in the weapon selector kills enemies, the chest screen opens
// exactly when three keys are held and pays the chest table's rows in turn,
// and the balance never drops below zero and is what was earned less what
// was paid.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

#include "core/observer.h"
#include "e2e/level_reward_from_files.h"
#include "e2e/play_fixture.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "player/player_hands.h"
#include "player/player_health.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/player_wallet.h"
#include "progression/upgrade_type.h"
#include "ui/rewarded_chests_panel.h"
#include "weapons/shuriken.h"

namespace {

using app::LevelOutcome;
using e2e::E2E;
using game::GameConstants;
using game::UpgradeType;

constexpr int kLevels = 20;
constexpr float kStarNearItsTarget = 2.5f;  // units between a flying star and the body it just cut

/// The balance table, read from the content file rather than from the game.
struct Tables {
    nlohmann::json file;
    Tables() {
        std::ifstream in(std::string(BR_CONTENT_DIR) + "/assets/progression/default.json");
        file = nlohmann::json::parse(in, nullptr, false);
    }
    float Effect(const char* table, int level) const {
        return file[table][std::size_t(level)].value("resultValue", 0.0f);
    }
    const nlohmann::json& ChestRows() const { return file["rewardProgressionSteps"]; }
};

/// What one level showed.
struct LevelSeen {
    app::LevelResult result;
    int keysAtStart = 0;
    bool chestScreenOpened = false;
    int chestCoins = 0;                ///< paid by the chest screen
    int treasureCoins = 0;             ///< treasure chests picked up, towards the level's reward
    int upgradeLevels[3] = {0, 0, 0};  ///< by `UpgradeType`, as the game started
    float maxHealth = 0;               ///< the player's full health once the level started
    int healsOnHit = 0;                ///< sword hits that raised the player's health
    int shurikenSelections = 0;        ///< `ChangeWeapon` to the shuriken
    int shurikenKills = 0;             ///< bodies first cut by a flying star
};

/// Follows the levels through the hub and the scene, one level at a time.
class ShopWatcher : public app::FrameWatcher {
public:
    explicit ShopWatcher(app::PlaySession& session) : session_(session) {}
    std::vector<LevelSeen> levels;
    std::vector<game::ChestRewardProgressionStep> chestsOpened;
    int lowestBalance = 0;

    void BeforeStep() override {
        game::Observer* hub = session_.hub();
        if (hub && hub != hub_) Follow(*hub);
        if (const game::PlayerHealth* health = Health()) healthBeforeStep_ = health->currentHealth;
        recoveringThisStep_ = false;
    }
    void AfterStep() override {
        lowestBalance = std::min(lowestBalance, game::PlayerWallet::GetCurrentMoney());
        if (session_.hub() != hub_) return;  // the next level has come up: it is seen from its own start
        std::vector<game::RewardedChestsPanel*> screens;
        session_.world().FindObjectsOfType(screens);
        for (const game::RewardedChestsPanel* screen : screens)
            if (screen->IsOpen()) current_.chestScreenOpened = true;
    }
    void LevelEnded(const app::LevelResult& level) override {
        current_.result = level;
        levels.push_back(current_);
        current_ = LevelSeen{};
        hub_ = nullptr;  // a level played again brings its hub anew
    }

private:
    game::PlayerHealth* Health() { return session_.world().FindObjectOfType<game::PlayerHealth>(); }

    void Follow(game::Observer& hub) {
        hub_ = &hub;
        subscriptions_.clear();
        current_.keysAtStart = game::PlayerProgress::ChestKeysCount();
        subscriptions_.push_back(hub.OnStartGame.Add([this] {
            // What was bought on the start screen counts from here on.
            for (UpgradeType type :
                 {UpgradeType::HealOnHit, UpgradeType::MoneyBonus, UpgradeType::PlayerHealth})
                current_.upgradeLevels[int(type)] = GameConstants::GetUpgradeLevelOf(type);
            if (const game::PlayerHealth* health = Health()) current_.maxHealth = health->maxHealth;
        }));
        subscriptions_.push_back(
            hub.OnTreasureChestReceived.Add([this](int coins) { current_.treasureCoins += coins; }));
        subscriptions_.push_back(hub.OnPlayerRecovering.Add([this](float) { recoveringThisStep_ = true; }));
        subscriptions_.push_back(hub.OnPlayerHealed.Add([this](float) {
            const game::PlayerHealth* health = Health();
            if (health && !recoveringThisStep_ && health->currentHealth > healthBeforeStep_ + 1e-4f)
                ++current_.healsOnHit;
        }));
        subscriptions_.push_back(hub.ChangeWeapon.Add([this](game::WeaponType weapon) {
            if (weapon == game::WeaponType::Shuriken) ++current_.shurikenSelections;
        }));
        std::vector<game::RewardedChestsPanel*> screens;
        session_.world().FindObjectsOfType(screens, true);
        for (game::RewardedChestsPanel* screen : screens)
            subscriptions_.push_back(
                screen->OnChestOpened.Add([this](const game::ChestRewardProgressionStep& row) {
                    chestsOpened.push_back(row);
                    if (row.rewardType == game::ChestRewardType::Money)
                        current_.chestCoins += row.moneyReward;
                }));
        std::vector<game::SliceableRagdollParent*> bodies;
        session_.world().FindObjectsOfType(bodies, true);
        for (game::SliceableRagdollParent* body : bodies) {
            engine::Handle<game::SliceableRagdollParent> handle(body);
            subscriptions_.push_back(body->OnStartedSlice.Add([this, handle] {
                if (const game::SliceableRagdollParent* cut = handle.Get(); cut && CutByAStar(*cut))
                    ++current_.shurikenKills;
            }));
        }
    }

    /// A body's first cut came from a star: the hands hold shurikens (a swipe cuts nothing
    /// then) and a star in flight is right by the body.
    bool CutByAStar(const game::SliceableRagdollParent& body) {
        const game::PlayerHands* hands = session_.world().FindObjectOfType<game::PlayerHands>();
        if (!hands || hands->CurrentWeapon() != game::WeaponType::Shuriken) return false;
        std::vector<game::Shuriken*> stars;
        session_.world().FindObjectsOfType(stars);
        const glm::vec3 at = body.transform().position() + glm::vec3(0, 1, 0);
        return std::any_of(stars.begin(), stars.end(), [&](const game::Shuriken* star) {
            return star->isLaunched && glm::distance(star->transform().position(), at) < kStarNearItsTarget;
        });
    }

    app::PlaySession& session_;
    game::Observer* hub_ = nullptr;
    std::vector<engine::Subscription> subscriptions_;
    LevelSeen current_;
    float healthBeforeStep_ = 0;
    bool recoveringThisStep_ = false;
};

struct ShopLevels : E2E {
    Tables tables;
    std::vector<LevelSeen> levels;
    std::vector<game::ChestRewardProgressionStep> chests;
    int lowestBalance = 0;

    void PlayTwentyLevels() {
        shop = app::ShopChoice::Greedy;
        Start(1, app::AfterWin::Next, app::AdsChoice::Skip);
        ShopWatcher watcher(*session);
        session->AddFrameWatcher(&watcher);
        for (int i = 0; i < kLevels; ++i) session->PlayLevel();
        session->RemoveFrameWatcher(&watcher);
        levels = watcher.levels;
        chests = watcher.chestsOpened;
        lowestBalance = watcher.lowestBalance;
    }
    int Bought(const std::string& upgradeName) const {
        int bought = 0;
        for (const app::PlayEvent& event : session->events().All())
            if (event.kind == "upgrade" && event.what.rfind(upgradeName + " ", 0) == 0 && event.price > 0)
                ++bought;
        return bought;
    }
};

TEST_F(ShopLevels, TwentyLevelsWithTheGreedyShopperShowEveryPurchaseInPlayAndKeepTheBooksStraight) {
    PlayTwentyLevels();
    ASSERT_EQ(int(levels.size()), kLevels);
    for (const LevelSeen& level : levels)
        EXPECT_EQ(level.result.outcome, LevelOutcome::Won) << "level " << level.result.uiLevel;
    EXPECT_EQ(FirstError(), "");

    // Every upgrade type was bought with coins.
    for (const char* upgrade : {"HealOnHit", "MoneyBonus", "PlayerHealth"})
        EXPECT_GT(Bought(upgrade), 0) << upgrade;

    int levelsWithMoreHealth = 0, levelsWithABonus = 0, healsBeforeTheUpgrade = 0, healsAfterIt = 0;
    for (const LevelSeen& level : levels) {
        const std::string at = "level " + std::to_string(level.result.uiLevel) + " " + level.result.scene;
        if (level.result.scene == "Craft") continue;  // a workshop, not a fight: no player, no reward
        // Full health is the table's value at the upgrade level the level began with.
        const int healthLevel = level.upgradeLevels[int(UpgradeType::PlayerHealth)];
        EXPECT_EQ(level.maxHealth, float(int(tables.Effect("playerHealthProgression", healthLevel)))) << at;
        if (level.maxHealth > tables.Effect("playerHealthProgression", 0)) ++levelsWithMoreHealth;

        // The level pays the reward its files add up to at the money bonus it began with (the
        // first level twice: at the finish and at the level-end window), besides the chests.
        const int bonusLevel = level.upgradeLevels[int(UpgradeType::MoneyBonus)];
        const e2e::LevelRewardFromFiles files =
            e2e::ReadLevelReward(BR_CONTENT_DIR, level.result.scene, bonusLevel);
        ASSERT_EQ(files.problem, "") << at;
        const int reward = files.Reward() - files.treasure + level.treasureCoins;
        EXPECT_EQ(level.result.earned - level.chestCoins, reward * (level.result.uiLevel == 1 ? 2 : 1)) << at;
        if (files.moneyBonus > 0) ++levelsWithABonus;

        (level.upgradeLevels[int(UpgradeType::HealOnHit)] == 0 ? healsBeforeTheUpgrade : healsAfterIt) +=
            level.healsOnHit;

        // The chest screen comes up exactly on the levels that begin with three keys.
        EXPECT_EQ(level.chestScreenOpened, level.keysAtStart == 3)
            << at << " with " << level.keysAtStart << " keys";
    }
    EXPECT_GT(levelsWithMoreHealth, 0) << "a level began with more health after the upgrade";
    EXPECT_GT(levelsWithABonus, 0) << "a level paid the money bonus per enemy";
    EXPECT_EQ(healsBeforeTheUpgrade, 0) << "hits heal nothing before the upgrade";
    EXPECT_GT(healsAfterIt, 0) << "a sword hit healed the player after the upgrade";

    // The shuriken was picked in the weapon selector and killed.
    int selections = 0, starKills = 0;
    for (const LevelSeen& level : levels) {
        selections += level.shurikenSelections;
        starKills += level.shurikenKills;
    }
    EXPECT_GT(selections, 0);
    EXPECT_GT(starKills, 0);

    // The chests paid the table's rows in turn from its first, wrapping at its end.
    const nlohmann::json& rows = tables.ChestRows();
    ASSERT_FALSE(rows.empty());
    ASSERT_GE(chests.size(), rows.size()) << "the table was gone through once at least";
    for (std::size_t i = 0; i < chests.size(); ++i) {
        const nlohmann::json& row = rows[i % rows.size()];
        EXPECT_EQ(chests[i].moneyReward, row.value("moneyReward", -1)) << "chest " << i;
        EXPECT_EQ(int(chests[i].rewardType), row.value("rewardType", "") == "Money" ? 0 : 1) << "chest " << i;
    }

    // The books: never below zero; every coin that left the wallet was a listed purchase;
    // the balance is what the levels earned less what was paid.
    EXPECT_GE(lowestBalance, 0);
    const app::PlayEvents& events = session->events();
    EXPECT_EQ(events.Spent(), events.Paid());
    long earned = 0;
    for (const LevelSeen& level : levels) earned += level.result.earned;
    EXPECT_EQ(events.Earned(), earned);
    EXPECT_EQ(long(save->GetInt(GameConstants::PrefsMoney)), earned - events.Paid());
}

}  // namespace
