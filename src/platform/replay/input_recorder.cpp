#include "platform/replay/input_recorder.h"

namespace engine {

InputRecorder::InputRecorder(World& world, ReplayWriter& writer)
    : world_(world), writer_(writer), inner_(world.input().source()) {
    world_.input().SetSource(this);
}

InputRecorder::~InputRecorder() {
    if (world_.input().source() == this) world_.input().SetSource(inner_);
}

void InputRecorder::Sample(double realTime, RawInput& state) {
    if (inner_) inner_->Sample(realTime, state);
    // Input is latched after the clock has begun the frame: its count is this frame's number.
    writer_.Input(world_.time().frameCount(), state);
}

}  // namespace engine
