#pragma once
// Plays recorded input back through a scripted input source: each recorded
// frame's pointers become keyframes reached by a jump and its keys become
// holds, placed half a frame before the frame that samples them, so every
// frame receives exactly the input it received when the run was recorded.
// Assumes what a recorded run had: fixed headless frames from a world that
// has not stepped yet, or has stepped the frames before the first one given.

#include <vector>

#include "platform/input/scripted_input.h"
#include "platform/replay/replay_data.h"
#include "platform/scene/world.h"

namespace engine {

class InputPlayback {
public:
    /// Becomes `world`'s input source and scripts every frame of `inputs` (ascending frames).
    InputPlayback(World& world, const std::vector<InputFrame>& inputs);
    ~InputPlayback();
    InputPlayback(const InputPlayback&) = delete;
    InputPlayback& operator=(const InputPlayback&) = delete;

private:
    World& world_;
    ScriptedInput script_;
};

}  // namespace engine
