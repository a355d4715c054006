// Step routines: each kind of wait, nesting, stopping and failures.

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/scene/address_sanitizer.h"
#include "platform/scene/world.h"

using namespace engine;

namespace {

/// Runs whatever routine a test hands it and notes the times it resumed at.
class Runner : public Component {
    ENGINE_COMPONENT(Runner)
public:
    std::vector<std::string> notes;
    void Note(std::string what) { notes.push_back(std::move(what)); }
};

struct RoutineWorld : ::testing::Test {
    World world;
    // The world is declared first because members are initialised in order and this line already
    // uses it.
    Runner& runner = world.CreateObject("Runner").AddComponent<Runner>();
};

// Takes references, which the suspended coroutine keeps using after each wait; the runner and the
// world must outlive it.
Routine WaitBoth(Runner& r, World& w) {
    co_await WaitRealSeconds(0.5);
    // Turns unscaled seconds into a frame number at 60 frames a second. Adding 0.5 before the cast
    // rounds to the nearest: 0.5 s gives 30.5, cut to 30, and a sum slightly below 0.5 still gives
    // 30.
    r.Note("real " + std::to_string(int(w.time().unscaledTime() * 60 + 0.5)));
}

Routine WaitGame(Runner& r) {
    co_await WaitSeconds(0.5);
    r.Note("game");
}

Routine Inner(Runner& r) {
    r.Note("inner begins");
    co_await NextFrame();
    r.Note("inner ends");
}

Routine Outer(Runner& r) {
    r.Note("outer begins");
    // Outer stays suspended until Inner has run to its end, so its last note must come after both
    // of Inner's.
    co_await Inner(r);
    r.Note("outer ends");
}

Routine Failing(Runner& r) {
    // Waiting first makes the exception escape while the world steps, not from inside
    // StartRoutine.
    co_await NextFrame();
    r.Note("before");
    throw std::runtime_error("routine failed");
}

Routine Counting(Runner& r) {
    // Never ends by itself, so it serves to show that a routine is still alive, or that something
    // else stopped it.
    for (;;) {
        co_await NextFrame();
        r.Note("tick");
    }
}

// The index is taken by value and so lives in the coroutine's own frame; a reference to the
// caller's loop variable would be stale after the wait.
Routine NoteNextFrame(Runner& r, int index) {
    co_await NextFrame();
    r.Note(std::to_string(index));
}

// The flag is a reference so that the test can flip it while the routine is suspended; it must
// outlive the wait.
Routine WaitFlag(Runner& r, const bool& flag) {
    co_await WaitUntil([&flag] { return flag; });
    r.Note("flag");
}

/// Waits on a condition that holds no answer after its first check: it throws,
/// or it stops its own routine.
Routine WaitOnFailingCondition(Runner& r, int& checks, bool throws) {
    co_await WaitUntil([&r, &checks, throws] {
        if (++checks == 1) return false;  // the first check runs inside the routine
        if (throws) throw std::runtime_error("condition failed");
        // Stops the very routine whose condition is running. The true returned next must not
        // resume it.
        r.StopAllRoutines();
        return true;
    });
    // Should never be reached, whichever way the condition fails; the test checks that the notes
    // stay empty.
    r.Note("after the wait");
}

}  // namespace

TEST(RoutineConditions, AConditionThatThrowsOrStopsItsRoutineEndsOnlyThatRoutine) {
    for (bool throws : {true, false}) {
        World world;
        Runner& runner = world.CreateObject("Runner").AddComponent<Runner>();
        Runner& other = world.CreateObject("Other").AddComponent<Runner>();
        LogCapture capture;
        // The exception is expected, so it is kept off stderr; the capture still sees it. Output
        // is switched back on before the expectations.
        Log::SetStderrEnabled(false);
        int checks = 0;
        runner.StartRoutine(WaitOnFailingCondition(runner, checks, throws));
        other.StartRoutine(Counting(other));
        world.StepFrames(3);
        Log::SetStderrEnabled(true);
        // One check happens when the routine starts and one in the first frame. The two remaining
        // frames must not bring a third.
        EXPECT_EQ(checks, 2) << "throws " << throws;
        EXPECT_TRUE(runner.notes.empty()) << "throws " << throws;
        EXPECT_EQ(other.notes.size(), 3u) << "the frame goes on";
        // Only the round that throws logs an exception; stopping a routine from its condition is
        // no error.
        EXPECT_EQ(capture.CountContaining("condition failed", LogType::Exception), throws ? 1 : 0);
        // The one left is the counting routine of the other object.
        EXPECT_EQ(world.routines().activeCount(), 1u);
    }
}

TEST_F(RoutineWorld, TimeScaleZeroHoldsGameWaitsButNotRealWaits) {
    world.time().SetTimeScale(0);
    runner.StartRoutine(WaitGame(runner));
    runner.StartRoutine(WaitBoth(runner, world));
    // Two seconds would be ample for both half-second waits, so a missing "game" note means that
    // the wait stood still, not that it was short of time.
    world.StepSeconds(2);
    EXPECT_EQ(runner.notes, (std::vector<std::string>{"real 30"}));
    world.time().SetTimeScale(1);
    world.StepSeconds(0.5);
    EXPECT_EQ(runner.notes.back(), "game");
}

TEST_F(RoutineWorld, AwaitingARoutineRunsItToItsEndFirst) {
    runner.StartRoutine(Outer(runner));
    // StartRoutine runs the body at once up to its first wait, here through Outer into Inner,
    // before any frame has passed.
    EXPECT_EQ(runner.notes, (std::vector<std::string>{"outer begins", "inner begins"}));
    // One frame finishes both: Outer goes on in the same frame in which Inner ends.
    world.StepFrames(1);
    EXPECT_EQ(runner.notes,
              (std::vector<std::string>{"outer begins", "inner begins", "inner ends", "outer ends"}));
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(RoutineWorld, AnEscapingExceptionEndsOnlyThatRoutine) {
    LogCapture capture;
    Log::SetStderrEnabled(false);
    runner.StartRoutine(Failing(runner));
    runner.StartRoutine(Counting(runner));
    world.StepFrames(3);
    Log::SetStderrEnabled(true);
    // The failing routine was started first on the same component, so its neighbour must survive
    // the failure and tick in all three frames.
    EXPECT_EQ(std::count(runner.notes.begin(), runner.notes.end(), "tick"), 3);
    EXPECT_EQ(std::count(runner.notes.begin(), runner.notes.end(), "before"), 1);
    EXPECT_EQ(capture.CountContaining("routine failed", LogType::Exception), 1);
    EXPECT_EQ(world.routines().activeCount(), 1u);
}

TEST_F(RoutineWorld, StoppedByHandleAndWithItsObject) {
    RoutineHandle counting = runner.StartRoutine(Counting(runner));
    world.StepFrames(2);
    runner.StopRoutine(counting);
    EXPECT_FALSE(world.routines().IsRunning(counting));
    world.StepFrames(2);
    // Still the two ticks from before the stop; the last two frames added none.
    EXPECT_EQ(runner.notes.size(), 2u);

    runner.StartRoutine(Counting(runner));
    world.Destroy(runner.gameObject());
    world.StepFrames(1);  // destroyed at the end of this frame, after one more tick
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST_F(RoutineWorld, ConditionIsCheckedOncePerFrame) {
    bool flag = false;
    runner.StartRoutine(WaitFlag(runner, flag));
    world.StepFrames(3);
    // Three frames with the flag down leave the routine waiting; the first frame after it is
    // raised must resume it.
    EXPECT_TRUE(runner.notes.empty());
    flag = true;
    world.StepFrames(1);
    EXPECT_EQ(runner.notes, (std::vector<std::string>{"flag"}));
}

TEST_F(RoutineWorld, GameSecondsWaitEndsOnTheFrameItsTimeIsReached) {
    runner.StartRoutine(WaitGame(runner));
    // 29 frames make 29/60, about 0.483 s, still short of the half second.
    world.StepFrames(29);
    EXPECT_TRUE(runner.notes.empty());
    world.StepFrames(1);  // 30 frames of 1/60 s = 0.5 s
    EXPECT_EQ(runner.notes, (std::vector<std::string>{"game"}));
}

TEST_F(RoutineWorld, MoreRoutinesThanTheReservedTasksResumeInStartOrder) {
    // Goes 44 past the reserved capacity, so the scheduler has to grow while routines are waiting,
    // without losing or reordering any.
    const int count = int(RoutineScheduler::kDefaultCapacity) + 44;
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
        runner.StartRoutine(NoteNextFrame(runner, i));
        expected.push_back(std::to_string(i));
    }
    world.StepFrames(1);
    EXPECT_EQ(runner.notes, expected);
}

TEST(RoutineFrames, AFinishedFrameIsReusedForTheNextOfItsSize) {
    if (engine::kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer build gives every frame fresh memory, to catch late uses";
    void* first = engine::detail::AllocateRoutineFrame(200);
    // The size has to be passed back because it selects the class that the memory returns to: 200
    // rounds up to 256.
    engine::detail::FreeRoutineFrame(first, 200);
    void* second = engine::detail::AllocateRoutineFrame(250);  // same 64-byte class (193 to 256)
    EXPECT_EQ(second, first);
    void* other = engine::detail::AllocateRoutineFrame(400);  // another class: fresh memory
    EXPECT_NE(other, first);
    // Frees the block under its latest size. First and second are the same block, so it is given
    // back only once.
    engine::detail::FreeRoutineFrame(second, 250);
    engine::detail::FreeRoutineFrame(other, 400);
}
