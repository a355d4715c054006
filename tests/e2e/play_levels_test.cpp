// Whole levels of the shipped content, played by the autoplay player through
// touches alone: the first level from a fresh save, every level in a row, the
// player's death and the level lost through the survive offer, an arena, and
// a restart from the end screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/observer.h"
#include "e2e/level_reward_from_files.h"
#include "e2e/play_fixture.h"
#include "enemies/striking_enemy.h"
#include "platform/services/offline_review_service.h"
#include "platform/services/services.h"
#include "player/player.h"
#include "player/player_health.h"
#include "progression/game_constants.h"
#include "ui/rewarded_panel.h"
#include "ui/survive_panel.h"
#include "ui/win_panel.h"

namespace {

using app::AdsChoice;
using app::AfterWin;
using app::LevelOutcome;
using game::GameConstants;

using e2e::E2E;

// Follows one win through two payments, one at the finish and one at the level-end window. Start's
// defaults skip ads, so the window pays the plain reward without a multiplier.
TEST_F(E2E, TheFirstLevelFromAFreshSaveIsWonThroughTheRatingAndPaysAtTheFinishAndAgainAtTheWindow) {
    Start(1);
    EXPECT_EQ(Scene(), "Level1");
    game::Observer* hub = session->hub();
    ASSERT_NE(hub, nullptr);
    int rateWindows = 0, wins = 0;
    double rateAt = -1, winAt = -1;
    engine::Subscription onRate = hub->OnShowRateAppWindow.Add([&] {
        ++rateWindows;
        rateAt = world().time().unscaledTime();
    });
    engine::Subscription onWin = hub->OnWinLevel.Add([&] {
        ++wins;
        winAt = world().time().unscaledTime();
    });
    // Taken before the win, so that any later change of the count means a scene was activated
    // after this point.
    const int activation = Activations();
    ASSERT_TRUE(StepUntil([&] { return wins > 0; }, 40)) << "the level was not won";
    EXPECT_EQ(rateWindows, 1);
    // Both times are noted inside the handlers on the unscaled clock, so neither slow motion nor
    // the polling of StepUntil enters the difference; 0.48 to 0.52 passes.
    EXPECT_NEAR(winAt - rateAt, 0.5, 0.02) << "won half a real second after the review began";
    auto* review = world().GetSystem<engine::Services>()->offlineReview();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->LaunchedCount(), 1) << "the store's review sheet came up";
    // Read before the window pays, so it holds the finish's payment alone. The bonus level handed
    // to the reader below is 0 because a fresh save stores no upgrade.
    const int reward = save->GetInt(GameConstants::PrefsMoney);
    EXPECT_EQ(reward, e2e::ReadLevelReward(BR_CONTENT_DIR, "Level1", 0).Reward())
        << "three enemies at ten coins and the treasure chest on the way, paid by the finish";
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsCurrentUILevel)) << "nothing advances before next";

    // The level-end window then pays by its own rules: plainly, on no-thanks.
    ASSERT_TRUE(StepUntil([&] { return Activations() != activation; }, 5)) << "no-thanks was not tapped";
    EXPECT_EQ(Scene(), "Level2");
    // The two keys count differently: the UI level starts at 1 and the scene index at 0, so Level2
    // is stored as 2 and 1.
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentUILevel), 2);
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentScene), 1);
    StepFor(1);
    EXPECT_EQ(save->GetInt(GameConstants::PrefsMoney), 2 * reward) << "the finish's and the window's";
    EXPECT_EQ(wins, 1);
}

TEST_F(E2E, EveryLevelInARowIsWonWithSkillOne) {
    // Must be set before Start, because Open copies it into the session's settings.
    shop = app::ShopChoice::Greedy;  // a player who gets this far spends the coins on the way
    Start(1);
    // The robot counts for its waypoint, not as an enemy killed.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Level1", 3}, {"Level2", 5},  {"Level3", 7},  {"Level4", 5},   {"Level5", 6},     {"Level6", 7},
        {"Level7", 9}, {"Level8", 15}, {"Level9", 17}, {"Level10", 22}, {"BossLevel1", 0}, {"BossLevel2", 0}};
    std::size_t next = 0;  // the next level of the list; bonus levels and crafting come between
    // Bonus and crafting levels use up turns without moving next, so twice the list is allowed: 24
    // plays for 12 entries. The cap also ends the loop if the expected scene never comes.
    for (int played = 0; next < expected.size() && played < 2 * int(expected.size()); ++played) {
        const app::LevelResult level = session->PlayLevel();
        EXPECT_EQ(level.outcome, LevelOutcome::Won) << level.scene << " after " << level.seconds << " s";
        // A lost level is restarted, so playing on would not bring the next scene of the list.
        if (level.outcome != LevelOutcome::Won) break;
        // A scene that is not the expected one had to be won too, but it is not compared with the
        // list.
        if (level.scene != expected[next].first) continue;
        // Holds only if the levels in between leave the UI level alone: Level4 is entry 3 and must
        // report 4, whatever was played before it.
        EXPECT_EQ(level.uiLevel, int(next) + 1) << level.scene;
        EXPECT_EQ(level.enemiesDefeated, expected[next].second) << level.scene;
        ++next;
    }
    EXPECT_EQ(next, expected.size()) << "every level of the list, in its order";
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentUILevel), int(expected.size()) + 1);
    EXPECT_EQ(FirstError(), "");
}

// Takes the losing path step by step: death, the open offer, no-thanks, the end screen and the
// reload. The checks between the waits depend on this order, since each one looks at a state that
// the next tap ends.
TEST_F(E2E, WithSkillZeroAndAdsSkippedTheDeathLosesTheLevelThroughTheSurviveOfferAndRestartReloadsIt) {
    save->SetInt(GameConstants::PrefsCurrentScene, 2);  // three enemies come at once at its first waypoint
    save->SetInt(GameConstants::PrefsCurrentUILevel, 3);
    Start(0, AfterWin::Next, AdsChoice::Skip);
    ASSERT_EQ(Scene(), "Level3");
    game::Observer* hub = session->hub();
    ASSERT_NE(hub, nullptr);
    int strikes = 0, losses = 0, revivals = 0;
    double lostAt = -1;
    std::vector<engine::Subscription> onStrikes;
    std::vector<game::StrikingEnemy*> enemies;
    world().FindObjectsOfType(enemies);
    ASSERT_FALSE(enemies.empty());
    // One tally serves all the enemies; it is hooked up before the fight so that it can be
    // compared before and after the death.
    for (game::StrikingEnemy* enemy : enemies) onStrikes.push_back(enemy->OnAttack.Add([&] { ++strikes; }));
    engine::Subscription onLose = hub->OnLoseLevel.Add([&] {
        ++losses;
        lostAt = world().time().unscaledTime();
    });
    engine::Subscription onRevive = hub->OnPlayerReanimate.Add([&] { ++revivals; });
    // IsPlayerKilled is polled between steps, so killedAt below is the time at the end of the step
    // that brought the death.
    ASSERT_TRUE(StepUntil([&] { return hub->IsPlayerKilled; }, 30)) << "the player outlived the enemies";
    const double killedAt = world().time().unscaledTime();
    EXPECT_EQ(session->player().swipes(), 0);
    EXPECT_GT(session->player().chances(), 0) << "there were chances, none was taken";
    auto* survive = world().FindObjectOfType<game::SurvivePanel>();
    ASSERT_NE(survive, nullptr);
    ASSERT_TRUE(survive->rewardedPanel);
    EXPECT_TRUE(survive->rewardedPanel->gameObject().activeInHierarchy()) << "the second chance is offered";

    // While the offer is open the fight stands still.
    auto* player = world().FindObjectOfType<game::Player>();
    ASSERT_NE(player, nullptr);
    const glm::vec3 position = player->transform().position();
    // The tally already holds the strikes that led to the death, so the check is that it stops
    // growing, not that it is zero.
    const int strikesAtDeath = strikes;
    StepFor(1);
    EXPECT_EQ(strikes, strikesAtDeath) << "no strike lands after the death";
    EXPECT_LT(glm::distance(player->transform().position(), position), 1e-4f) << "the player stays put";
    EXPECT_EQ(losses, 0) << "not lost before the offer is turned down";

    const int activation = Activations();
    ASSERT_TRUE(StepUntil([&] { return losses > 0; }, 5)) << "no thanks was not tapped";
    // Only a lower bound, measured on the unscaled clock; the second stepped above is already part
    // of the offer's time.
    EXPECT_GE(lostAt - killedAt, 2.0) << "no thanks shows up two real seconds into the offer";
    // Looked up between the loss and the restart, while the lost level's end screen is still there
    // to be checked.
    auto* endScreen = world().FindObjectOfType<game::WinPanel>();
    ASSERT_NE(endScreen, nullptr);
    EXPECT_TRUE(endScreen->loseBanner->activeInHierarchy());
    // The scene is called Level3 before and after, so only the activation count can show that it
    // was loaded again.
    ASSERT_TRUE(StepUntil([&] { return Activations() != activation; }, 5)) << "restart was not tapped";
    EXPECT_EQ(Scene(), "Level3");
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentScene), 2);
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentUILevel), 3);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(revivals, 0);
    // The old pointers belong to the level before the reload; the list is emptied so that its size
    // counts the new level's enemies alone.
    enemies.clear();
    world().FindObjectsOfType(enemies);
    EXPECT_EQ(enemies.size(), 7u) << "every enemy is back";
}

// Covers the same loss as seen by a caller of PlayLevel, which returns once the restart has
// brought the level back: the result still says Lost, with nothing earned.
TEST_F(E2E, APlayLevelReportsTheLossAfterTheRestart) {
    save->SetInt(GameConstants::PrefsCurrentScene, 2);
    save->SetInt(GameConstants::PrefsCurrentUILevel, 3);
    Start(0);
    const app::LevelResult level = session->PlayLevel();
    EXPECT_EQ(level.outcome, LevelOutcome::Lost) << "after " << level.seconds << " s";
    EXPECT_EQ(level.earned, 0);
    EXPECT_EQ(Scene(), "Level3");
}

TEST_F(E2E, WithSkillZeroAndAdsWatchedThePlayerIsRevivedWithFullHealthAndTheGameGoesOn) {
    save->SetInt(GameConstants::PrefsCurrentScene, 2);
    save->SetInt(GameConstants::PrefsCurrentUILevel, 3);
    Start(0, AfterWin::Next, AdsChoice::Watch);
    game::Observer* hub = session->hub();
    ASSERT_NE(hub, nullptr);
    int kills = 0, revivals = 0, losses = 0;
    engine::Subscription onKill = hub->OnPlayerKilled.Add([&] { ++kills; });
    engine::Subscription onRevive = hub->OnPlayerReanimate.Add([&] { ++revivals; });
    engine::Subscription onLose = hub->OnLoseLevel.Add([&] { ++losses; });
    // Waits on the event count because the revival sets IsPlayerKilled back to false, as checked
    // below, while the count stays.
    ASSERT_TRUE(StepUntil([&] { return kills > 0; }, 30));
    ASSERT_TRUE(StepUntil([&] { return revivals > 0; }, 5)) << "the offer was not taken and paid";
    auto* health = world().FindObjectOfType<game::PlayerHealth>();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->currentHealth, health->maxHealth);
    // Keeps the equality above from passing on an empty bar, where both values would be 0.
    EXPECT_GT(health->maxHealth, 1);
    EXPECT_FALSE(hub->IsPlayerKilled);
    EXPECT_TRUE(hub->IsGameLaunched) << "the level goes on";
    StepFor(5);
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(revivals, 1);
    // The enemies that struck the first death strike no more, so a player who never cuts is not killed again.
    EXPECT_EQ(kills, 1);
}

TEST_F(E2E, WithAdsRandomASeededCoinTakesOrTurnsDownEachOffer) {
    // Per seed: 1 revived, 0 lost. A run repeats its seed's coin. (Seeds whose
    // enemies kill a player who never cuts; some seeds leave it standing.)
    std::vector<int> revivedBySeed;
    // Seed 1 stands at both ends, giving seven runs over six different seeds; the first and last
    // results are compared for repeatability.
    for (unsigned seed : {1u, 3u, 4u, 6u, 7u, 8u, 1u}) {
        // The session was built on the store in save, so it is ended before that store is
        // replaced. The new store is empty, and the level has to be written into it for each seed.
        session.reset();
        save = engine::PreferenceStore::InMemory();
        save->SetInt(GameConstants::PrefsCurrentScene, 2);
        save->SetInt(GameConstants::PrefsCurrentUILevel, 3);
        Start(0, AfterWin::Next, AdsChoice::Random, seed);
        game::Observer* hub = session->hub();
        ASSERT_NE(hub, nullptr);
        int revivals = 0, losses = 0;
        engine::Subscription onRevive = hub->OnPlayerReanimate.Add([&] { ++revivals; });
        engine::Subscription onLose = hub->OnLoseLevel.Add([&] { ++losses; });
        ASSERT_TRUE(StepUntil([&] { return hub->IsPlayerKilled; }, 30)) << "seed " << seed;
        // Either answer ends the wait; the check after it then rules out a revival and a loss both
        // being counted.
        ASSERT_TRUE(StepUntil([&] { return revivals + losses > 0; }, 5)) << "seed " << seed;
        EXPECT_EQ(revivals + losses, 1) << "seed " << seed;
        revivedBySeed.push_back(revivals);
    }
    EXPECT_EQ(revivedBySeed.front(), revivedBySeed.back()) << "the same seed, the same coin";
    // Leaves out the last run, which repeats seed 1, so that six separate coins are counted: 1, 0,
    // 0, 1, 0, 1, 1 would give 3.
    const int revived = int(std::count(revivedBySeed.begin(), revivedBySeed.end() - 1, 1));
    EXPECT_GT(revived, 0) << "some offers taken";
    EXPECT_LT(revived, 6) << "some turned down";
}

TEST_F(E2E, AnArenaIsWonAtItsLastEnemysDefeat) {
    save->SetInt(GameConstants::PrefsCurrentScene, 3);  // the fourth level of the list
    save->SetInt(GameConstants::PrefsCurrentUILevel, 4);
    Start(1);
    ASSERT_EQ(Scene(), "Level4");
    game::Observer* hub = session->hub();
    ASSERT_NE(hub, nullptr);
    std::vector<game::StrikingEnemy*> enemies;
    world().FindObjectsOfType(enemies);
    // Counted before the first step of the fight, so it is the full number that the defeats must
    // reach.
    const int total = int(enemies.size());
    // With a single enemy, the check for one running at a time would prove nothing.
    ASSERT_GE(total, 3);
    int defeats = 0, wins = 0;
    long lastDefeatFrame = -1, winFrame = -1;
    int mostRunningAtOnce = 0;
    engine::Subscription onDefeat = hub->OnEnemyDefeated.Add([&] {
        ++defeats;
        // Each defeat overwrites the frame, so the last one remains to be compared with the frame
        // of the win.
        lastDefeatFrame = long(world().time().frameCount());
    });
    engine::Subscription onWin = hub->OnWinLevel.Add([&] {
        ++wins;
        winFrame = long(world().time().frameCount());
    });
    ASSERT_TRUE(StepUntil(
        [&] {
            // The condition runs before each step, so it also samples the fight once per frame.
            // The list is built anew each time, and no enemy pointer is kept across a step.
            std::vector<game::StrikingEnemy*> alive;
            world().FindObjectsOfType(alive);
            int running = 0;
            for (auto* enemy : alive) running += enemy->CanMove() ? 1 : 0;
            mostRunningAtOnce = std::max(mostRunningAtOnce, running);
            return wins > 0;
        },
        50))
        << defeats << " of " << total << " defeated";
    EXPECT_EQ(defeats, total);
    EXPECT_EQ(winFrame, lastDefeatFrame) << "the win comes with the last defeat, not later";
    // Exactly 1 also demands that some enemy was seen able to move; a maximum of 0 would fail.
    EXPECT_EQ(mostRunningAtOnce, 1) << "the arena sends its enemies one at a time";
}

// The counterpart of winning and tapping next: the first test shows next raising both stored
// numbers, while here a won level is replayed and both must stay as they were set.
TEST_F(E2E, RestartFromTheEndScreenReloadsTheLevelAndKeepsTheStoredLevel) {
    save->SetInt(GameConstants::PrefsCurrentScene, 2);
    save->SetInt(GameConstants::PrefsCurrentUILevel, 3);
    Start(1, AfterWin::Restart);
    ASSERT_EQ(Scene(), "Level3");
    game::Observer* hub = session->hub();
    int wins = 0;
    engine::Subscription onWin = hub->OnWinLevel.Add([&] { ++wins; });
    const int activation = Activations();
    ASSERT_TRUE(StepUntil([&] { return wins > 0; }, 40));
    ASSERT_TRUE(StepUntil([&] { return Activations() != activation; }, 5)) << "restart was not tapped";
    EXPECT_EQ(Scene(), "Level3");
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentScene), 2);
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentUILevel), 3);
    std::vector<game::StrikingEnemy*> enemies;
    world().FindObjectsOfType(enemies);
    EXPECT_EQ(enemies.size(), 7u) << "every enemy is back";
}

}  // namespace
