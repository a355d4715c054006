// Whole levels of the shipped content, played by the autoplay player through
// touches alone: the first level from a fresh save, every level in a row, the
// player's death, an arena, and a restart from the end screen.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/play_session.h"
#include "core/observer.h"
#include "enemies/striking_enemy.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "platform/services/offline_review_service.h"
#include "platform/services/services.h"
#include "player/player.h"
#include "progression/game_constants.h"

namespace {

using app::AfterWin;
using app::LevelOutcome;
using game::GameConstants;

/// A run over an in-memory save; the save can be given progress before the run starts.
struct E2E : ::testing::Test {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    std::unique_ptr<app::PlaySession> session;

    E2E() { engine::Log::SetStderrEnabled(false); }
    ~E2E() override {
        session.reset();
        engine::Log::SetStderrEnabled(true);
    }

    /// Builds the session and steps through start-up to the stored level.
    void Start(float skill, AfterWin afterWin = AfterWin::Next) {
        app::SessionSettings settings;
        settings.content = BR_CONTENT_DIR;
        settings.autoplay.skill = skill;
        settings.autoplay.afterWin = afterWin;
        settings.levelTimeLimit = 60;
        session = std::make_unique<app::PlaySession>(*save, settings);
        ASSERT_TRUE(session->ok()) << FirstError();
        ASSERT_TRUE(session->WaitForLevel()) << FirstError();
    }
    /// Steps until `done` holds or `seconds` of game time have passed; true when it held.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const double until = world().time().time() + seconds;
        while (!done()) {
            if (world().time().time() >= until) return false;
            session->Step();
        }
        return true;
    }
    void StepFor(double seconds) {
        StepUntil([] { return false; }, seconds);
    }
    engine::World& world() { return session->world(); }
    std::string Scene() { return world().activeScene().name(); }
    int Activations() { return world().sceneManager().activations(); }
    std::string FirstError() const {
        for (const auto& line : log.lines)
            if (line.type == engine::LogType::Error || line.type == engine::LogType::Exception)
                return line.text;
        return "";
    }
};

TEST_F(E2E, TheFirstLevelFromAFreshSaveIsWonThroughTheRatingAndPaysOnce) {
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
    const int activation = Activations();
    ASSERT_TRUE(StepUntil([&] { return wins > 0; }, 40)) << "the level was not won";
    EXPECT_EQ(rateWindows, 1);
    EXPECT_NEAR(winAt - rateAt, 0.5, 0.02) << "won half a real second after the review began";
    auto* review = world().GetSystem<engine::Services>()->offlineReview();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->LaunchedCount(), 1) << "the store's review sheet came up";
    const int reward = save->GetInt(GameConstants::PrefsMoney);
    EXPECT_EQ(reward, 30) << "three enemies at ten coins";
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsCurrentUILevel)) << "nothing advances before next";

    ASSERT_TRUE(StepUntil([&] { return Activations() != activation; }, 5)) << "next was not tapped";
    EXPECT_EQ(Scene(), "Level2");
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentUILevel), 2);
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentScene), 1);
    StepFor(1);
    EXPECT_EQ(save->GetInt(GameConstants::PrefsMoney), reward) << "the reward was paid once";
    EXPECT_EQ(wins, 1);
}

TEST_F(E2E, EveryLevelInARowIsWonWithSkillOne) {
    Start(1);
    const std::vector<std::pair<const char*, int>> expected = {
        {"Level1", 3}, {"Level2", 5}, {"Level3", 7}, {"Level4", 5},
        {"Level5", 6}, {"Level6", 7}, {"Level7", 9}, {"Level8", 15}};
    for (int i = 0; i < int(expected.size()); ++i) {
        const app::LevelResult level = session->PlayLevel();
        EXPECT_EQ(level.uiLevel, i + 1);
        EXPECT_EQ(level.scene, expected[i].first);
        EXPECT_EQ(level.outcome, LevelOutcome::Won) << level.scene << " after " << level.seconds << " s";
        EXPECT_EQ(level.enemiesDefeated, expected[i].second) << level.scene;
        if (level.outcome != LevelOutcome::Won) break;
    }
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentUILevel), int(expected.size()) + 1);
    EXPECT_EQ(Scene(), "Level2") << "the first level is not played again after the list wraps";
    EXPECT_EQ(FirstError(), "");
}

TEST_F(E2E, WithSkillZeroThePlayerIsKilledAndEverythingStops) {
    save->SetInt(GameConstants::PrefsCurrentScene, 2);  // three enemies come at once at its first waypoint
    save->SetInt(GameConstants::PrefsCurrentUILevel, 3);
    Start(0);
    ASSERT_EQ(Scene(), "Level3");
    game::Observer* hub = session->hub();
    ASSERT_NE(hub, nullptr);
    int strikes = 0;
    std::vector<engine::Subscription> onStrikes;
    std::vector<game::StrikingEnemy*> enemies;
    world().FindObjectsOfType(enemies);
    ASSERT_FALSE(enemies.empty());
    for (game::StrikingEnemy* enemy : enemies) onStrikes.push_back(enemy->OnAttack.Add([&] { ++strikes; }));
    ASSERT_TRUE(StepUntil([&] { return hub->IsPlayerKilled; }, 30)) << "the player outlived the enemies";
    EXPECT_EQ(session->player().swipes(), 0);
    EXPECT_GT(session->player().chances(), 0) << "there were chances, none was taken";

    auto* player = world().FindObjectOfType<game::Player>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->camera);
    const glm::vec3 position = player->transform().position();
    const glm::quat view = player->camera->transform().rotation();
    const int strikesAtDeath = strikes;
    StepFor(3);
    EXPECT_EQ(strikes, strikesAtDeath) << "no strike lands after the death";
    EXPECT_LT(glm::distance(player->transform().position(), position), 1e-4f) << "the player stays put";
    EXPECT_GT(std::abs(glm::dot(player->camera->transform().rotation(), view)), 0.99999f)
        << "and stops turning";
    EXPECT_FALSE(player->IsMoving);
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
    const int total = int(enemies.size());
    ASSERT_GE(total, 3);
    int defeats = 0, wins = 0;
    long lastDefeatFrame = -1, winFrame = -1;
    int mostRunningAtOnce = 0;
    engine::Subscription onDefeat = hub->OnEnemyDefeated.Add([&] {
        ++defeats;
        lastDefeatFrame = long(world().time().frameCount());
    });
    engine::Subscription onWin = hub->OnWinLevel.Add([&] {
        ++wins;
        winFrame = long(world().time().frameCount());
    });
    ASSERT_TRUE(StepUntil(
        [&] {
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
    EXPECT_EQ(mostRunningAtOnce, 1) << "the arena sends its enemies one at a time";
}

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
