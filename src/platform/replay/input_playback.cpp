/*
 * Turns the recorded frames into a complete script up front, then installs it as the world's input
 * source; the destructor takes it out again.
 */
#include "platform/replay/input_playback.h"

#include <limits>

namespace engine {

InputPlayback::InputPlayback(World& world, const std::vector<InputFrame>& inputs) : world_(world) {
    const double now = world.time().unscaledTime();
    const auto stepped = double(world.time().frameCount());
    // Frame f samples at about now + (f - stepped) frames: half a frame earlier
    // lies safely after the frame before.
    auto timeOf = [&](std::int64_t frame) {
        // In a world that has not stepped, frame 1 lands half a step after now and frame 2 one and
        // a half.
        return now + (double(frame) - stepped - 0.5) * World::kHeadlessDt;
    };
    constexpr std::size_t kKeys = std::size_t(Key::Count);
    double heldSince[kKeys];
    for (double& since : heldSince) since = -1;
    RawInput before;
    for (const InputFrame& recorded : inputs) {
        const double at = timeOf(recorded.frame);
        for (int p = 0; p < RawInput::kPointers; ++p)
            script_.Set(at, recorded.input.pointers[std::size_t(p)], p);
        for (std::size_t key = 0; key < kKeys; ++key) {
            const bool down = recorded.input.keys[key];
            if (down && !before.keys[key]) heldSince[key] = at;
            // A hold is scripted only once its release is seen, because HoldKey needs both ends.
            if (!down && before.keys[key]) script_.HoldKey(Key(key), heldSince[key], at);
        }
        before = recorded.input;
    }
    // Keys still down in the last record have no release, so they stay held for good.
    for (std::size_t key = 0; key < kKeys; ++key)
        if (before.keys[key])
            script_.HoldKey(Key(key), heldSince[key], std::numeric_limits<double>::infinity());
    world_.input().SetSource(&script_);
}

InputPlayback::~InputPlayback() {
    // A source installed since then is left in place.
    if (world_.input().source() == &script_) world_.input().SetSource(nullptr);
}

}  // namespace engine
