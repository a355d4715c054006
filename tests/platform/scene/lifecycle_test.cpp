// Creation, activation, start, deactivation and deferred destruction.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/log/log.h"
#include "recorder.h"

using namespace engine;
using engine::testing::CallLog;
using engine::testing::Recorder;

namespace {

int Count(const CallLog& log, const std::string& call) {
    return int(std::count(log.calls.begin(), log.calls.end(), call));
}

/// Activates another object from inside its own per-frame call.
class Activator : public Component {
    ENGINE_COMPONENT(Activator)
public:
    Handle<GameObject> target;
    void Update() override {
        if (target) target->SetActive(true);
    }
};

class Thrower : public Component {
    ENGINE_COMPONENT(Thrower)
public:
    void Update() override { throw std::runtime_error("boom"); }
};

class SelfDeactivator : public Component {
    ENGINE_COMPONENT(SelfDeactivator)
public:
    void Update() override { gameObject().SetActive(false); }
};

/// Looks up the manager in its Awake, as game components do with their singletons.
class EarlyLookup : public Component {
    ENGINE_COMPONENT(EarlyLookup)
public:
    bool foundManager = false;
    void Awake() override;
};

class Manager : public Component {
    ENGINE_COMPONENT(Manager)
};

void EarlyLookup::Awake() { foundManager = world().FindObjectOfType<Manager>() != nullptr; }

/// Makes one change from inside its Update, once.
class Changer : public Component {
    ENGINE_COMPONENT(Changer)
public:
    std::function<void()> change;
    void Update() override {
        if (change) std::exchange(change, nullptr)();
    }
};

class Looper : public Component {
    ENGINE_COMPONENT(Looper)
public:
    int ticks = 0;
    void Start() override { StartRoutine(Tick()); }
    Routine Tick() {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }
};

}  // namespace

TEST(Lifecycle, ObjectActivatedMidFrameStartsBeforeItsFirstUpdate) {
    CallLog log;  // outlives the world, which reports OnDisable and OnDestroy as it closes
    World world;
    GameObject& sleeper = world.CreateObject("B");
    sleeper.SetActive(false);
    sleeper.AddComponent<Recorder>(log, "B");
    world.CreateObject("A").AddComponent<Activator>().target = sleeper;
    world.StepFrames(3);
    EXPECT_TRUE(sleeper.activeInHierarchy());
    // Created inactive: no callback until activated, then Start before any Update.
    ASSERT_GE(log.calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.calls.begin(), log.calls.begin() + 4),
              (std::vector<std::string>{"B.Awake", "B.OnEnable", "B.Start", "B.Update"}));
    EXPECT_EQ(Count(log, "B.Start"), 1);
}

TEST(Lifecycle, InactiveObjectIsNotStartedUntilActivated) {
    CallLog log;  // outlives the world, which reports OnDisable and OnDestroy as it closes
    World world;
    GameObject& parent = world.CreateObject("Parent");
    GameObject& child = world.CreateObject("Child", &parent.transform());
    parent.SetActive(false);
    child.AddComponent<Recorder>(log, "C");
    world.StepFrames(5);
    EXPECT_TRUE(log.calls.empty());
    parent.SetActive(true);
    world.StepFrames(1);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"C.Awake", "C.OnEnable", "C.Start", "C.Update", "C.LateUpdate"}));
}

TEST(Lifecycle, DeactivatedInItsOwnUpdateGetsNoLateCallThatFrame) {
    CallLog log;  // outlives the world, which reports OnDisable and OnDestroy as it closes
    World world;
    GameObject& object = world.CreateObject("A");
    object.AddComponent<SelfDeactivator>();
    object.AddComponent<Recorder>(log, "A");
    world.StepFrames(1);
    EXPECT_EQ(Count(log, "A.LateUpdate"), 0);
    EXPECT_EQ(Count(log, "A.OnDisable"), 1);
}

TEST(Lifecycle, AChangeMadeInAnUpdateReachesTheLateCallsOfThatFrame) {
    struct Case {
        const char* change;
        std::vector<std::string> lateCalls;  // of the recorders, in the frame of the change
    };
    for (const Case& test :
         {Case{"enable", {"B.LateUpdate", "C.LateUpdate"}}, Case{"disable", {"C.LateUpdate"}},
          Case{"activate", {"B.LateUpdate", "C.LateUpdate"}}, Case{"deactivate", {"C.LateUpdate"}},
          Case{"reparent", {"C.LateUpdate", "B.LateUpdate"}}}) {
        CallLog log;  // outlives the world, which reports OnDisable and OnDestroy as it closes
        World world;
        Changer& changer = world.CreateObject("Changer").AddComponent<Changer>();
        GameObject& b = world.CreateObject("B");
        Recorder& recorder = b.AddComponent<Recorder>(log, "B");
        world.CreateObject("C").AddComponent<Recorder>(log, "C");
        world.StepFrames(1);  // every one started
        const std::string change = test.change;
        if (change == "enable") recorder.SetEnabled(false);
        if (change == "activate") b.SetActive(false);
        world.StepFrames(1);  // the passes list the world as it stands now
        changer.change = [&] {
            if (change == "enable") recorder.SetEnabled(true);
            if (change == "disable") recorder.SetEnabled(false);
            if (change == "activate") b.SetActive(true);
            if (change == "deactivate") b.SetActive(false);
            if (change == "reparent") b.transform().SetSiblingIndex(2);
        };
        log.calls.clear();
        world.StepFrames(1);
        std::vector<std::string> lateCalls;
        for (const std::string& call : log.calls)
            if (call.ends_with(".LateUpdate")) lateCalls.push_back(call);
        EXPECT_EQ(lateCalls, test.lateCalls) << test.change;
    }
}

TEST(Lifecycle, DeactivationStopsRoutinesAndActivationDoesNotRestartThem) {
    World world;
    GameObject& object = world.CreateObject("A");
    Looper& looper = object.AddComponent<Looper>();
    world.StepFrames(4);
    const int ticks = looper.ticks;
    EXPECT_GT(ticks, 0);
    object.SetActive(false);
    EXPECT_EQ(world.routines().activeCount(), 0u);
    object.SetActive(true);
    world.StepFrames(4);
    EXPECT_EQ(looper.ticks, ticks);
}

TEST(Lifecycle, DestructionWaitsForTheEndOfTheFrame) {
    CallLog log;  // outlives the world, which reports OnDisable and OnDestroy as it closes
    World world;
    GameObject& parent = world.CreateObject("P");
    GameObject& child = world.CreateObject("C", &parent.transform());
    parent.AddComponent<Recorder>(log, "P");
    Handle<Recorder> childRecorder = child.AddComponent<Recorder>(log, "C");
    Handle<GameObject> parentHandle = parent;
    world.StepFrames(1);
    log.calls.clear();

    world.Destroy(parent);
    EXPECT_TRUE(parentHandle && childRecorder);  // still there until the frame ends
    world.StepFrames(1);
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(Count(log, "P.OnDisable") + Count(log, "C.OnDisable"), 2);
    EXPECT_EQ(Count(log, "P.OnDestroy") + Count(log, "C.OnDestroy"), 2);
    EXPECT_TRUE(world.activeScene().rootTransforms().empty());
}

TEST(Lifecycle, DelayedDestructionCountsGameSeconds) {
    World world;
    Handle<GameObject> piece = world.CreateObject("Piece");
    world.Destroy(*piece, 5.0);
    world.StepSeconds(4.9);
    EXPECT_TRUE(piece);
    world.StepSeconds(0.2);
    EXPECT_FALSE(piece);
}

TEST(Lifecycle, AnExceptionInOneUpdateDoesNotStopTheNext) {
    CallLog log;  // outlives the world, which reports OnDisable and OnDestroy as it closes
    World world;
    LogCapture capture;
    Log::SetStderrEnabled(false);
    world.CreateObject("Bad").AddComponent<Thrower>();
    world.CreateObject("Good").AddComponent<Recorder>(log, "Good");
    world.StepFrames(2);
    Log::SetStderrEnabled(true);
    EXPECT_EQ(Count(log, "Good.Update"), 2);
    EXPECT_EQ(capture.CountContaining("boom", LogType::Exception), 2);
}

TEST(Lifecycle, ALoadedSceneReadsActiveEverywhereBeforeItsFirstAwake) {
    CallLog log;
    World world;
    world.sceneManager().AddToBuildList("Level", [](Scene& scene) {
        scene.CreateObject("Player").AddComponent<EarlyLookup>();
        scene.CreateObject("Managers").AddComponent<Manager>();  // a later root
        return true;
    });
    ASSERT_TRUE(world.sceneManager().LoadNow("Level"));
    EarlyLookup* lookup = world.FindObjectOfType<EarlyLookup>();
    ASSERT_NE(lookup, nullptr);
    EXPECT_TRUE(lookup->foundManager);
}
