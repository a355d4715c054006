// Finger movement turns into swipes with the reversed position naming.

#include <vector>

#include "player/input_manager.h"
#include "player/swipe_detector.h"
#include "player_world.h"

namespace game::testing {
namespace {

// Plays scripted finger movement frame by frame and checks how two readers interpret it. The
// detector's swipes are collected through its event, while InputManager is read through static
// accessors that describe the latest frame. Scripts are timed from the current frame, so a gesture
// is written first and the world stepped afterwards; the number of steps decides which moment of
// the gesture is seen.
struct SwipeDetectorTest : PlayerWorld {
    SwipeDetector& detector = world.CreateObject("Swipes").AddComponent<SwipeDetector>();
    std::vector<SwipeData> swipes;
    engine::Subscription recording =
        detector.OnSwipe.Add([this](SwipeData swipe) { swipes.push_back(swipe); });

    /// Drags from `from` to `to` over `frames` frames, starting next frame, and runs past the release.
    void Drag(glm::vec2 from, glm::vec2 to, int frames) {
        DragFrames(from, to, frames);
        // The press falls on frame 1, the moves on frames 2 to frames + 1 and the release just
        // before frame frames + 2, so two more frames run after it.
        world.StepFrames(frames + 4);
    }
};

TEST_F(SwipeDetectorTest, TwentyOnePixelsUpIsOneUpSwipeFromTheTouchDownPoint) {
    // The finger climbs 7 pixels a frame: 7 and 14 stay under the threshold of 20, and 21 passes
    // it on the last move, giving exactly one swipe.
    Drag({500, 500}, {500, 521}, 3);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0].Direction, SwipeDirection::Up);
    EXPECT_EQ(swipes[0].EndPosition, glm::vec2(500, 500)) << "EndPosition is where the finger went down";
    EXPECT_EQ(swipes[0].StartPosition, glm::vec2(500, 521)) << "StartPosition is where it was recognised";
}

TEST_F(SwipeDetectorTest, MovementAtOrBelowTheThresholdIsNoSwipe) {
    Drag({500, 500}, {500, 520}, 3);
    EXPECT_TRUE(swipes.empty()) << "exactly 20 pixels is not more than the threshold";
    finger.Tap(FrameTime(1), {300, 300});
    world.StepFrames(10);
    EXPECT_TRUE(swipes.empty()) << "a tap does not move";
}

TEST_F(SwipeDetectorTest, DirectionIsTheDominantAxisAndATieIsHorizontal) {
    struct Case {
        glm::vec2 move;
        SwipeDirection direction;
    };
    for (auto [move, direction] :
         {Case{{30, 30}, SwipeDirection::Right}, Case{{-30, -30}, SwipeDirection::Left},
          Case{{10, -40}, SwipeDirection::Down}, Case{{-25, 5}, SwipeDirection::Left}}) {
        // The cases share one recorder, so the previous swipe has to be dropped first.
        swipes.clear();
        // One frame of movement, so the whole move is one stretch.
        Drag({400, 400}, glm::vec2(400, 400) + move, 1);
        ASSERT_EQ(swipes.size(), 1u) << "move " << move.x << ", " << move.y;
        EXPECT_EQ(swipes[0].Direction, direction) << "move " << move.x << ", " << move.y;
    }
}

TEST_F(SwipeDetectorTest, LongDragIsAChainStartingWhereThePreviousSwipeWasRecognised) {
    // 100 pixels left at 10 pixels a frame: recognised at 21+ pixels from the previous point.
    Drag({600, 400}, {500, 400}, 10);
    // A distance of 20 is not beyond the threshold, so recognition comes at 30, 60 and 90 pixels
    // and the last 10 are left over. The count and the upper bound leave room for float rounding
    // of the positions.
    ASSERT_GE(swipes.size(), 3u);
    for (std::size_t i = 0; i < swipes.size(); ++i) {
        EXPECT_EQ(swipes[i].Direction, SwipeDirection::Left);
        EXPECT_GT(swipes[i].EndPosition.x - swipes[i].StartPosition.x, 20.0f);
        EXPECT_LE(swipes[i].EndPosition.x - swipes[i].StartPosition.x, 30.0f + 1e-3f)
            << "recognised in the first frame beyond the threshold";
        if (i > 0) {
            // With the reversed naming, EndPosition is where a stretch began, so it equals the
            // StartPosition at which the previous one was recognised.
            EXPECT_EQ(swipes[i].EndPosition, swipes[i - 1].StartPosition);
        }
    }
    EXPECT_EQ(swipes.front().EndPosition, glm::vec2(600, 400));
}

TEST_F(SwipeDetectorTest, OnlyAfterReleaseGivesOneSwipeFromPressToRelease) {
    detector.detectSwipeOnlyAfterRelease = true;
    // The same drag gives a chain of swipes in the default mode.
    Drag({600, 400}, {500, 400}, 10);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0].Direction, SwipeDirection::Left);
    EXPECT_EQ(swipes[0].EndPosition, glm::vec2(600, 400));
    EXPECT_EQ(swipes[0].StartPosition, glm::vec2(500, 400));
}

TEST_F(SwipeDetectorTest, InputDeltaIsThePointerMovementOfTheFrame) {
    PressAt(1, {100, 100});
    MoveAt(2, {100, 120});
    MoveAt(3, {100, 140});
    world.StepFrames(2);
    EXPECT_NEAR(SwipeDetector::InputDelta.y, 20.0f, 1e-3f);
    // Frame 3 moves another 20 pixels and frame 4 holds still. The finger is still down, so the
    // zero comes from standing still and not from a release.
    world.StepFrames(2);
    EXPECT_EQ(SwipeDetector::InputDelta, glm::vec2(0));
}

// The touch summary shares the finger scripts of the swipes.
struct InputManagerTest : PlayerWorld {
    InputManager& inputManager = world.CreateObject("Input").AddComponent<InputManager>();
};

// GetSwipe is static and works on the movement alone, so no world or fixture is needed.
TEST(InputManagerSwipe, DirectionOfAMovement) {
    struct Case {
        glm::vec2 move;
        Swipe swipe;
    };
    // Ties go to the vertical axis here, (-3, 3) being UP and (2, -2) DOWN, whereas SwipeDetector
    // gives a tie to the horizontal one. One more pixel sideways, (-4, 3), is enough for LEFT.
    for (auto [move, swipe] :
         {Case{{-3, 3}, Swipe::UP}, Case{{-4, 3}, Swipe::LEFT}, Case{{0, 0}, Swipe::NONE},
          Case{{5, -1}, Swipe::RIGHT}, Case{{2, -2}, Swipe::DOWN}})
        EXPECT_EQ(InputManager::GetSwipe(move), swipe) << move.x << ", " << move.y;
}

// The script presses on frame 1, moves on frame 2, rests on frames 3 and 4 and lifts on frame 5;
// each group of checks below reads one of those frames.
TEST_F(InputManagerTest, PhasesOfATouchAndTheSummaryText) {
    PressAt(1, {100, 200});
    MoveAt(2, {130, 200});
    MoveAt(3, {130, 200});
    ReleaseAt(5);
    world.StepFrames(1);
    EXPECT_EQ(InputManager::tapPhase(), TapPhase::BEGAN);
    EXPECT_TRUE(InputManager::IsTapped());
    EXPECT_EQ(InputManager::lastTapPos(), glm::vec2(100, 200));
    EXPECT_EQ(InputManager::startSwipePos(), glm::vec2(100, 200));
    world.StepFrames(1);
    EXPECT_EQ(InputManager::tapPhase(), TapPhase::MOVED);
    EXPECT_EQ(InputManager::swipe(), Swipe::RIGHT);
    EXPECT_EQ(InputManager::InputDelta(), glm::vec2(30, 0));
    EXPECT_EQ(InputManager::InputDeltaNormalized(), glm::vec2(1, 0));
    // The direction in the text is the normalised movement: (30, 0) prints as (1.00, 0.00).
    EXPECT_EQ(InputManager::ToString(),
              "Phase: MOVED, Current position - (100.00, 200.00), Direction - (1.00, 0.00)");
    world.StepFrames(2);
    EXPECT_EQ(InputManager::tapPhase(), TapPhase::STATIONARY);
    EXPECT_EQ(InputManager::swipe(), Swipe::NONE) << "cleared at the start of every frame";
    EXPECT_EQ(InputManager::InputDelta(), glm::vec2(0));
    world.StepFrames(1);
    EXPECT_EQ(InputManager::tapPhase(), TapPhase::ENDED);
    EXPECT_EQ(InputManager::startSwipePos(), glm::vec2(0));
    // The last tap keeps the point of the press even though the finger lifted at x = 130, while
    // the swipe start is cleared.
    EXPECT_EQ(InputManager::lastTapPos(), glm::vec2(100, 200));
    // ENDED is reported for a single frame before the phase falls back to NONE.
    world.StepFrames(1);
    EXPECT_EQ(InputManager::tapPhase(), TapPhase::NONE);
    EXPECT_FALSE(InputManager::IsTapped());
}

TEST_F(InputManagerTest, InvertedVerticalTurnsAnUpwardMoveDown) {
    // The inversion reaches both the named swipe and the raw delta: a move of +10 in y reads as
    // DOWN with a negative y.
    inputManager.invertVertical = true;
    PressAt(1, {100, 100});
    MoveAt(2, {100, 110});
    world.StepFrames(2);
    EXPECT_EQ(InputManager::swipe(), Swipe::DOWN);
    EXPECT_LT(InputManager::InputDelta().y, 0);
}

TEST_F(InputManagerTest, CancelledTouchClearsTheSwipeStart) {
    PressAt(1, {100, 100});
    // Placed half a frame before frame 3, so the third step is the one that sees the cancel.
    finger.Cancel(FrameTime(3) - 0.5 * kFrame);
    world.StepFrames(3);
    EXPECT_EQ(InputManager::tapPhase(), TapPhase::CANCELED);
    EXPECT_EQ(InputManager::startSwipePos(), glm::vec2(0));
}

}  // namespace
}  // namespace game::testing
