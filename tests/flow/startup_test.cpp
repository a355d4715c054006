// Start-up: the launch count, the one-second wait, the background load behind the bar.

#include "flow/game_start.h"
#include "flow/tween_setup.h"
#include "flow_world.h"
#include "platform/tween/tween_engine.h"

using namespace game;
using game::testing::FlowWorld;

namespace {
// Runs the start-up scene and checks the launch count, the wait, the bar and the level that opens
// at the end. The fixture's tests load Startup, step simulated time, then compare the active
// scene, the slider and the stored preferences; values put in the save or the level list must be
// there before the scene loads. The last two tests build worlds of their own, one for the tween
// defaults and one for StartGame over a shared save.
struct StartUp : FlowWorld {
    engine::Slider& Bar() { return *world.FindObjectOfType<engine::Slider>(); }
};
}  // namespace

TEST_F(StartUp, FirstLaunchCountsOneAndReachesTheFirstLevel) {
    ASSERT_TRUE(world.sceneManager().LoadNow("Startup"));
    EXPECT_EQ(Stored(GameConstants::PrefsAppLaunchesCount), 1);
    world.StepSeconds(0.95);
    EXPECT_EQ(Active(), "Startup");
    EXPECT_EQ(Bar().value(), 0.0f) << "no load during the first second";
    int frames = 0;
    // The frame limit ends the loop if the level never opens, so the test fails below instead of
    // hanging.
    while (Active() == "Startup" && frames < 120) {
        world.Step();
        ++frames;
        // The step above may have opened the level, so the bar is looked up again only if Startup
        // is still active.
        if (Active() == "Startup") {
            EXPECT_LE(Bar().value(), 1.0f);
        }
    }
    EXPECT_EQ(Active(), "Level0");
    EXPECT_LE(world.time().time(), 2.0) << "shown one to two seconds after launch";
    EXPECT_EQ(Stored(GameConstants::PrefsAppLaunchesCount), 1);
}

TEST_F(StartUp, TheBarIsFullWhenTheHeldLoadReachesNinetyPercent) {
    ASSERT_TRUE(world.sceneManager().LoadNow("Startup"));
    Preloader& preloader = *world.FindObjectOfType<Preloader>();
    preloader.StopAllRoutines();  // hold the activation back for good
    preloader.loadingOperation = world.sceneManager().LoadSceneAsync("Level0");
    world.StepFrames(3);
    // A held load stops at 0.9, and the bar must already read 1.0 there.
    EXPECT_FLOAT_EQ(preloader.loadingOperation->progress, 0.9f);
    EXPECT_FLOAT_EQ(Bar().value(), 1.0f);
    EXPECT_EQ(Active(), "Startup");
}

TEST_F(StartUp, EveryLaunchCountsOnceAndLoadsTheStoredLevel) {
    // Four earlier launches and scene 3 are stored before loading, so this launch must make the
    // count 5 and open Level3.
    save->SetInt(GameConstants::PrefsAppLaunchesCount, 4);
    save->SetInt(GameConstants::PrefsCurrentScene, 3);
    ASSERT_TRUE(world.sceneManager().LoadNow("Startup"));
    world.StepSeconds(2.1);
    EXPECT_EQ(Active(), "Level3");
    EXPECT_EQ(Stored(GameConstants::PrefsAppLaunchesCount), 5);
}

TEST_F(StartUp, ABrokenLevelNameLeavesTheStartUpSceneInPlace) {
    levels[0].sceneName = "Missing";
    ASSERT_TRUE(world.sceneManager().LoadNow("Startup"));
    world.StepSeconds(3);
    EXPECT_EQ(Active(), "Startup");
    EXPECT_TRUE(log.Contains("Missing"));
}

TEST(TweenSetup, SetsLinearEaseAndTheLatePhase) {
    // The defaults are static, so both are first set to other values; otherwise leftovers from
    // earlier code could satisfy the checks.
    engine::TweenEngine::defaultEase = engine::Ease::OutBack;
    engine::TweenEngine::defaultUpdatePhase = engine::UpdatePhase::Normal;
    engine::World world;
    world.CreateObject("Tweens").AddComponent<TweenSetup>();
    EXPECT_EQ(engine::TweenEngine::defaultEase, engine::Ease::Linear);
    EXPECT_EQ(engine::TweenEngine::defaultUpdatePhase, engine::UpdatePhase::Late);
}

TEST(GameStart, OpensTheStartUpSceneOverTheGivenSaveOnEveryRun) {
    auto save = engine::PreferenceStore::InMemory();
    // Each run gets a new world but the same save, so the count must equal the run number: 1, then
    // 2.
    for (int run = 1; run <= 2; ++run) {
        engine::World world;
        world.sceneManager().AddToBuildList("Startup", [](engine::Scene& scene) {
            scene.CreateObject("Preloader").AddComponent<Preloader>();
            return true;
        });
        ASSERT_TRUE(StartGame(world, *save));
        EXPECT_EQ(&Prefs::Store(), save.get());
        EXPECT_EQ(save->GetInt(GameConstants::PrefsAppLaunchesCount), run);
    }
    // The preferences still refer to this test's save, which dies with the test, so they are
    // detached here and again after the failed start.
    Prefs::Use(nullptr);
    engine::World empty;
    EXPECT_FALSE(StartGame(empty, *save));
    Prefs::Use(nullptr);
}
