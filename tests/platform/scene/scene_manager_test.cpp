// Scene changes never free what a frame is still walking, a load asked for
// while a scene wakes is kept, and a scene frees the objects it holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "recorder.h"

using namespace engine;
using engine::testing::CallLog;
using engine::testing::Recorder;

namespace {

/// Asks for the scene "Next" at once from one place of the frame, and notes
/// whether it was built and which scene is active right after asking.
class SceneSwitcher : public Component {
    ENGINE_COMPONENT(SceneSwitcher)
public:
    std::string from;  ///< "Update", "routine" or "end of frame"
    CallLog* log = nullptr;

    void Start() override {
        if (from == "routine") StartRoutine(LoadAfter(false));
        if (from == "end of frame") StartRoutine(LoadAfter(true));
    }
    void Update() override {
        if (from == "Update") Load();
    }

private:
    Routine LoadAfter(bool atEndOfFrame) {
        if (atEndOfFrame)
            co_await WaitEndOfFrame();
        else
            co_await NextFrame();
        Load();
    }
    void Load() {
        const bool built = world().sceneManager().LoadNow("Next");
        log->calls.push_back(std::string("LoadNow ") + (built ? "built" : "failed") + ", active " +
                             world().activeScene().name());
    }
};

/// Asks for another scene from its Awake.
class AwakeLoader : public Component {
    ENGINE_COMPONENT(AwakeLoader)
public:
    void Awake() override { world().sceneManager().LoadScene("Final"); }
};

int IndexOf(const CallLog& log, const std::string& call) {
    auto found = std::find(log.calls.begin(), log.calls.end(), call);
    return found == log.calls.end() ? -1 : int(found - log.calls.begin());
}

}  // namespace

TEST(SceneChanges, ALoadAskedForDuringAFrameSwapsScenesAtItsEnd) {
    for (const char* from : {"Update", "routine", "end of frame"}) {
        CallLog log;  // outlives the world, which reports OnDisable and OnDestroy as it closes
        World world;
        Handle<SceneSwitcher> switcher;
        world.sceneManager().AddToBuildList("First", [&](Scene& scene) {
            switcher = scene.CreateObject("Switcher").AddComponent<SceneSwitcher>();
            switcher->from = from;
            switcher->log = &log;
            scene.CreateObject("Behind").AddComponent<Recorder>(log, "Behind");
            return true;
        });
        world.sceneManager().AddToBuildList("Next", [](Scene& scene) {
            scene.CreateObject("Fresh");
            return true;
        });
        ASSERT_TRUE(world.sceneManager().LoadNow("First"));  // outside a frame: at once
        Handle<GameObject> behind(world.activeScene().Find("Behind"));

        for (int frame = 0; frame < 3 && switcher; ++frame) {
            world.Step();
            if (!switcher) break;
            EXPECT_EQ(world.activeScene().name(), "First") << from;
        }
        ASSERT_FALSE(switcher) << from << ": the old scene is gone after the frame that asked";
        EXPECT_FALSE(behind) << from;
        EXPECT_EQ(world.activeScene().name(), "Next") << from;
        EXPECT_NE(world.activeScene().Find("Fresh"), nullptr) << from;

        // The object behind the switcher took the rest of that frame's calls, then was discarded once.
        const int asked = IndexOf(log, "LoadNow built, active First");
        const int disabled = IndexOf(log, "Behind.OnDisable");
        ASSERT_GE(asked, 0) << from;
        EXPECT_GT(disabled, asked) << from;
        if (std::string(from) != "end of frame") {
            const auto late = std::find(log.calls.begin() + asked, log.calls.end(), "Behind.LateUpdate");
            EXPECT_LT(late - log.calls.begin(), disabled) << from;
        }
        EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "Behind.OnDestroy"), 1) << from;
    }
}

TEST(SceneChanges, ALoadAskedForWhileASceneWakesIsKept) {
    World world;
    world.sceneManager().AddToBuildList("Middle", [](Scene& scene) {
        scene.CreateObject("Loader").AddComponent<AwakeLoader>();
        return true;
    });
    world.sceneManager().AddToBuildList("Final", [](Scene&) { return true; });
    world.sceneManager().LoadScene("Middle");
    world.Step();  // "Middle" wakes at the end of this frame and asks for "Final"
    EXPECT_EQ(world.activeScene().name(), "Middle");
    world.Step();
    EXPECT_EQ(world.activeScene().name(), "Final");
}

TEST(SceneChanges, ADroppedSceneFreesItsObjects) {
    CallLog log;
    World world;
    Handle<GameObject> root;
    Handle<GameObject> child;
    Handle<Recorder> recorder;
    {
        Scene scratch(world, "Scratch", -1);
        root = scratch.CreateObject("Root");
        child = world.CreateObject("Child", &root->transform());
        recorder = child->AddComponent<Recorder>(log, "Child");
        EXPECT_TRUE(root && child && recorder);
    }
    EXPECT_FALSE(root);
    EXPECT_FALSE(child);
    EXPECT_FALSE(recorder);
    EXPECT_TRUE(log.calls.empty()) << "never woken, so never told it ends";
}
