// Recorded input played back through the scripted source reaches the game
// exactly as it was received: positions bit for bit (mid-drag ones too),
// presses and releases on the same frames, cancelled touches, held keys.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/input/scripted_input.h"
#include "platform/replay/input_playback.h"
#include "platform/replay/input_recorder.h"
#include "platform/replay/replay_reader.h"
#include "platform/replay/replay_writer.h"
#include "platform/scene/world.h"

using namespace engine;

namespace {

/// What the game can read from the input after a frame.
struct Latched {
    glm::vec2 position[RawInput::kPointers];
    bool held[RawInput::kPointers], pressed[RawInput::kPointers], released[RawInput::kPointers];
    int touches;
    TouchPhase firstPhase;
    bool space, w;

    static Latched Of(const Input& input) {
        Latched l{};
        for (int p = 0; p < RawInput::kPointers; ++p) {
            l.position[p] = input.PointerPosition(p);
            l.held[p] = input.GetMouseButton(p);
            l.pressed[p] = input.GetMouseButtonDown(p);
            l.released[p] = input.GetMouseButtonUp(p);
        }
        l.touches = input.touchCount();
        l.firstPhase = l.touches ? input.GetTouch(0).phase : TouchPhase::Began;
        l.space = input.GetKey(Key::Space);
        l.w = input.GetKey(Key::W);
        return l;
    }
    bool operator==(const Latched& o) const {
        for (int p = 0; p < RawInput::kPointers; ++p)
            if (position[p] != o.position[p] || held[p] != o.held[p] || pressed[p] != o.pressed[p] ||
                released[p] != o.released[p])
                return false;
        return touches == o.touches && firstPhase == o.firstPhase && space == o.space && w == o.w;
    }
};

constexpr int kFrames = 90;
constexpr double kFrame = World::kHeadlessDt;

}  // namespace

TEST(InputReplay, PlaybackGivesEveryFrameTheInputItWasRecordedWith) {
    // A drag whose keyframes fall between frames, so what is latched is interpolated;
    // a second finger cancelled; keys held over a stretch and to the end.
    ScriptedInput finger;
    finger.Drag(3.3 * kFrame, {100.3f, 50.7f}, {240.9f, 91.1f}, 7.1 * kFrame);
    finger.Press(20.2 * kFrame, {5, 5}, 1);
    finger.MoveTo(24.6 * kFrame, {55.5f, 9.25f}, 1);
    finger.Cancel(25.1 * kFrame, 1);
    finger.Tap(40.4 * kFrame, {300, 400});
    finger.HoldKey(Key::Space, 10.5 * kFrame, 30.5 * kFrame);
    finger.HoldKey(Key::W, 60.5 * kFrame, 1e9);

    std::vector<Latched> original;
    std::ostringstream out;
    {
        World world;
        world.input().SetSource(&finger);
        ReplayWriter writer(out, ReplayHeader{});
        InputRecorder recorder(world, writer);
        for (int frame = 0; frame < kFrames; ++frame) {
            world.Step();
            original.push_back(Latched::Of(world.input()));
        }
        writer.Finish(kFrames);
    }
    const Replay replay = ReadReplay(out.str());
    EXPECT_LT(replay.inputs.size(), std::size_t(kFrames / 2)) << "idle frames are not recorded";

    World world;
    InputPlayback playback(world, replay.inputs);
    for (int frame = 0; frame < kFrames; ++frame) {
        world.Step();
        ASSERT_TRUE(Latched::Of(world.input()) == original[std::size_t(frame)]) << "frame " << frame + 1;
    }
}
