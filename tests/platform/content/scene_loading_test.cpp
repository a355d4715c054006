// Scene loading from the build list: background loads held at 0.9, objects
// kept alive across loads, everything else gone at the end of that frame.

#include <gtest/gtest.h>

#include "content_fixture.h"

using namespace engine;
using namespace engine::testing;

namespace {

struct TwoScenes : ContentWorld {
    TwoScenes() {
        files.Set("scenes/Startup.json", R"({"objects": [{"name": "Bar"}, {"name": "Manager"}]})");
        files.Set("scenes/Level1.json", R"({"objects": [{"name": "Route"}]})");
        // The order here fixes the build indices: Startup is 0 and Level1 is 1. EXPECT is used
        // since ASSERT cannot return out of a constructor.
        EXPECT_TRUE(UseBuildList({"Startup", "Level1"}));
        EXPECT_TRUE(world.sceneManager().LoadNow("Startup"));
    }
};

TEST(SceneLoading, BackgroundLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    TwoScenes game;
    auto load = game.world.sceneManager().LoadSceneAsync("Level1");
    EXPECT_EQ(load->progress, 0);
    // The load does not activate by itself: until allowSceneActivation is set below, progress
    // stays at 0.9 through all ten frames and Startup remains active.
    for (int frame = 0; frame < 10; ++frame) {
        game.world.StepFrames(1);
        EXPECT_FLOAT_EQ(load->progress, 0.9f) << "frame " << frame;
        EXPECT_FALSE(load->isDone);
        EXPECT_EQ(game.world.activeScene().name(), "Startup");
    }
    load->allowSceneActivation = true;
    game.world.StepFrames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    EXPECT_EQ(load->progress, 1);
    EXPECT_EQ(game.world.activeScene().name(), "Level1");
    EXPECT_EQ(game.world.activeScene().buildIndex(), 1);
}

TEST(SceneLoading, KeptObjectsSurviveAndTheRestIsDestroyedAtTheEndOfThatFrame) {
    TwoScenes game;
    Scene& startup = game.world.activeScene();
    // A handle turns false once its object is destroyed, which lets the checks below ask after
    // objects that are gone; a raw pointer would dangle.
    Handle<GameObject> bar = startup.Find("Bar");
    Handle<GameObject> manager = startup.Find("Manager");
    game.world.DontDestroyOnLoad(*manager);

    game.world.sceneManager().LoadScene(1);
    EXPECT_TRUE(bar) << "the old scene stays until the end of the frame";
    game.world.StepFrames(1);
    EXPECT_FALSE(bar);
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->activeInHierarchy());
    EXPECT_EQ(game.world.activeScene().name(), "Level1");

    // Reloading builds a fresh copy of the active scene.
    Handle<GameObject> route = game.world.activeScene().Find("Route");
    game.world.sceneManager().ReloadActiveScene();
    game.world.StepFrames(1);
    // The old Route must be gone although an object of the same name exists again: the reload
    // builds a new one and leaves the kept manager alone.
    EXPECT_FALSE(route);
    EXPECT_TRUE(game.world.activeScene().Find("Route"));
    EXPECT_TRUE(manager);
}

}  // namespace
