// The scripted source drives the pointer and touches as a finger would.

#include <gtest/gtest.h>

#include "platform/input/scripted_input.h"
#include "platform/scene/world.h"

using namespace engine;

// Plays timed gestures and key holds into a World's Input and checks the touch, mouse and axis
// state read back. A test sets the script as the source, schedules events in seconds and then
// steps frames; frame n samples the script at n/60, so times are written as multiples of 1/60.
// Phases and button edges belong to a single frame and must be read before the next step.
TEST(ScriptedInput, DragGoesThroughBeganMovedEndedWithDeltas) {
    World world;
    ScriptedInput script;
    world.input().SetSource(&script);
    // Frames sample at 1/60, 2/60, ...: press at frame 1, move over 6 frames, release after.
    script.Drag(1.0 / 60, {100, 100}, {100, 160}, 6.0 / 60);

    std::vector<TouchPhase> phases;
    float travelled = 0;
    bool pressedSeen = false, releasedSeen = false;
    for (int frame = 0; frame < 10; ++frame) {
        world.StepFrames(1);
        Input& input = world.input();
        pressedSeen |= input.GetMouseButtonDown(0);
        releasedSeen |= input.GetMouseButtonUp(0);
        if (input.touchCount() == 0) continue;
        phases.push_back(input.GetTouch(0).phase);
        travelled += input.GetTouch(0).deltaPosition.y;
    }
    ASSERT_GE(phases.size(), 3u);
    EXPECT_EQ(phases.front(), TouchPhase::Began);
    EXPECT_EQ(phases[1], TouchPhase::Moved);
    EXPECT_EQ(phases.back(), TouchPhase::Ended);
    // The deltas add up to the whole drag, 160 - 100 = 60, so no movement is lost at the press or
    // the release.
    EXPECT_NEAR(travelled, 60.0f, 1e-3f);
    EXPECT_TRUE(pressedSeen);
    EXPECT_TRUE(releasedSeen);
    EXPECT_EQ(world.input().touchCount(), 0);
    EXPECT_FALSE(world.input().GetMouseButton(0));
}

TEST(ScriptedInput, HeldStillIsStationaryAndCancelIsReported) {
    World world;
    ScriptedInput script;
    world.input().SetSource(&script);
    script.Press(1.0 / 60, {50, 50});
    script.Cancel(4.0 / 60);
    // Frame 1 is the press; by frame 2 the finger is down and has not moved. Two more frames reach
    // the cancel at 4/60.
    world.StepFrames(2);
    EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Stationary);
    world.StepFrames(2);
    EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Canceled);
}

TEST(ScriptedInput, KeysAndAxes) {
    World world;
    ScriptedInput script;
    world.input().SetSource(&script);
    script.HoldKey(Key::Left, 1.0 / 60, 3.0 / 60);
    world.StepFrames(1);
    EXPECT_TRUE(world.input().GetKeyDown(Key::Left));
    EXPECT_EQ(world.input().GetAxis("Horizontal"), -1.0f);
    // Steps to frame 3, where the hold ends: the key reports its release and the axis is already
    // back at zero.
    world.StepFrames(2);
    EXPECT_TRUE(world.input().GetKeyUp(Key::Left));
    EXPECT_EQ(world.input().GetAxis("Horizontal"), 0.0f);
}
