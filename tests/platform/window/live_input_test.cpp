// The mouse as the touch screen: a press, a drag and a release from SDL give
// the touch phases and positions a scripted touch gives; a click shorter than
// a frame is still seen; losing the focus takes the touch away.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/window/live_input.h"

namespace {

// Feeds hand-made SDL events to LiveInput and checks the touches that an Input latches from it,
// against a scripted source or against fixed values. Mouse builds one event. Latch runs a number
// of frames and calls a hook before each one, which is where the tests hand over the events of
// that frame. What comes back is one list of touches per frame, empty when there was none, so the
// tests index it by frame first and touch second.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    // SDL_Event is a union, so the type decides which member may be filled: motion events carry
    // their point in motion, button events in button.
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

struct Seen {
    engine::TouchPhase phase;
    glm::vec2 position;
};

/// What the input latches from `source` over `frames` frames (touch 0, or nothing).
std::vector<std::vector<Seen>> Latch(engine::InputSource& source, int frames,
                                     const std::function<void(int)>& beforeFrame = {}) {
    // Each call has an Input of its own, so no touch carries over from the mouse run to the
    // scripted one.
    engine::Input input;
    input.SetSource(&source);
    std::vector<std::vector<Seen>> seen;
    for (int frame = 0; frame < frames; ++frame) {
        if (beforeFrame) beforeFrame(frame);
        input.Latch(frame / 60.0, 1 / 60.0f);
        // Added even when there is no touch, so that the index in the result stays the frame
        // number.
        std::vector<Seen>& now = seen.emplace_back();
        for (int t = 0; t < input.touchCount(); ++t)
            now.push_back({input.GetTouch(t).phase, input.GetTouch(t).position});
    }
    return seen;
}

TEST(LiveInput, ADragGivesTheScriptedTouchesPhasesAndPositions) {
    // A 540 × 960 window over the 1080 × 1920 screen: window points double, y flips.
    engine::LiveInput live;
    // A point at 100, 480 becomes 100 * 2 = 200 and (960 - 480) * 2 = 960, which is where the
    // scripted touch below is pressed.
    live.SetMapping({540, 960}, {1080, 1920});
    // One row per frame. The empty third row holds the button without moving, which should give a
    // stationary touch, and the empty last row should give none.
    const std::vector<SDL_Event> perFrame[] = {
        {Mouse(SDL_MOUSEMOTION, 100, 480), Mouse(SDL_MOUSEBUTTONDOWN, 100, 480)},
        {Mouse(SDL_MOUSEMOTION, 150, 470)},
        {},
        {Mouse(SDL_MOUSEMOTION, 200, 460)},
        {Mouse(SDL_MOUSEBUTTONUP, 200, 460)},
        {}};
    const auto mouse = Latch(live, 6, [&](int frame) {
        for (const SDL_Event& event : perFrame[frame]) live.Handle(event);
    });

    engine::ScriptedInput scripted;
    const double f = 1 / 60.0;
    // Held at each frame's position a quarter frame either side of the sample.
    const auto holdAt = [&](int frame, glm::vec2 position) {
        scripted.MoveTo((frame - 0.25) * f, position);
        scripted.MoveTo((frame + 0.25) * f, position);
    };
    // Half a frame before the first sample, so that frame 0 already sees the touch begin, as it
    // does with the mouse.
    scripted.Press(-0.5 * f, {200, 960});
    holdAt(0, {200, 960});
    holdAt(1, {300, 980});
    holdAt(2, {300, 980});
    holdAt(3, {400, 1000});
    // Between the samples of frames 3 and 4, so the touch ends in frame 4, where the mouse events
    // have their button up.
    scripted.Release(3.5 * f);
    const auto script = Latch(scripted, 6);

    ASSERT_EQ(mouse.size(), script.size());
    for (std::size_t frame = 0; frame < mouse.size(); ++frame) {
        // The sizes are asserted first because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(mouse[frame].size(), script[frame].size()) << "frame " << frame;
        for (std::size_t t = 0; t < mouse[frame].size(); ++t) {
            EXPECT_EQ(mouse[frame][t].phase, script[frame][t].phase) << "frame " << frame;
            EXPECT_EQ(mouse[frame][t].position, script[frame][t].position) << "frame " << frame;
        }
    }
    // Agreement alone would also hold if both sources were wrong in the same way, so three phases
    // are checked by name.
    EXPECT_EQ(mouse[0][0].phase, engine::TouchPhase::Began);
    EXPECT_EQ(mouse[2][0].phase, engine::TouchPhase::Stationary);
    EXPECT_EQ(mouse[4][0].phase, engine::TouchPhase::Ended);
}

TEST(LiveInput, AClickShorterThanAFrameIsPressedThenReleased) {
    engine::LiveInput live;
    live.SetMapping({540, 960}, {1080, 1920});
    const auto seen = Latch(live, 3, [&](int frame) {
        if (frame != 0) return;
        // Both events arrive before one latch. The release must wait for the next frame, giving
        // Began in frame 0, Ended in frame 1 and nothing in frame 2.
        live.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240));
        live.Handle(Mouse(SDL_MOUSEBUTTONUP, 270, 240));
    });
    ASSERT_EQ(seen[0].size(), 1u);
    EXPECT_EQ(seen[0][0].phase, engine::TouchPhase::Began);
    // 270 * 2 = 540, and y counted from the bottom is (960 - 240) * 2 = 1440.
    EXPECT_EQ(seen[0][0].position, glm::vec2(540, 1440));
    ASSERT_EQ(seen[1].size(), 1u);
    EXPECT_EQ(seen[1][0].phase, engine::TouchPhase::Ended);
    EXPECT_TRUE(seen[2].empty());
}

TEST(LiveInput, LosingTheFocusWhileHeldCancelsTheTouch) {
    engine::LiveInput live;
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    const auto seen = Latch(live, 2, [&](int frame) {
        // No button release is ever sent: the second frame brings only the loss of focus, and the
        // touch has to end as canceled, not as a normal release.
        live.Handle(frame == 0 ? Mouse(SDL_MOUSEBUTTONDOWN, 10, 10) : focusLost);
    });
    ASSERT_EQ(seen[1].size(), 1u);
    EXPECT_EQ(seen[1][0].phase, engine::TouchPhase::Canceled);
}

}  // namespace
