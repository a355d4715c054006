#pragma once
// Records the input a world receives: stands between the world's input and
// the source that feeds it (the autoplay player's finger, a window), passes
// every sample on unchanged and hands it to the replay writer with the frame
// it belongs to. The writer keeps only frames whose input changed.

#include "platform/input/input.h"
#include "platform/replay/replay_writer.h"
#include "platform/scene/world.h"

namespace engine {

class InputRecorder final : public InputSource {
public:
    /// Takes the place of `world`'s current source; both must outlive the recorder.
    InputRecorder(World& world, ReplayWriter& writer);
    /// Gives the world its source back.
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void Sample(double realTime, RawInput& state) override;

private:
    World& world_;
    ReplayWriter& writer_;
    InputSource* inner_;
};

}  // namespace engine
