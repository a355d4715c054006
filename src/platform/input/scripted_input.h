#pragma once
// A timeline of presses, drags and releases, for tests and the autoplay player.
// Times are real seconds on the world's clock; between two keyframes of a held
// pointer its position moves linearly.

#include <vector>

#include "platform/input/input.h"

namespace engine {

class ScriptedInput final : public InputSource {
public:
    /// Pointer goes down at `position`.
    void Press(double time, glm::vec2 position, int pointer = 0);
    /// Held pointer reaches `position` at `time`, moving linearly from its previous keyframe.
    void MoveTo(double time, glm::vec2 position, int pointer = 0);
    /// Pointer lifts where it is.
    void Release(double time, int pointer = 0);
    /// The system takes the touch away (phase cancelled).
    void Cancel(double time, int pointer = 0);
    /// Press, hold `holdSeconds` without moving, release.
    void Tap(double time, glm::vec2 position, double holdSeconds = 0.05, int pointer = 0);
    /// Press at `from`, move to `to` over `duration`, release one headless frame later.
    void Drag(double time, glm::vec2 from, glm::vec2 to, double duration, int pointer = 0);
    /// From `time` on the pointer is exactly `state` (up or down, where, cancelled), reached
    /// by a jump: no movement towards it from the keyframe before (played-back recordings).
    void Set(double time, const RawInput::Pointer& state, int pointer = 0);
    /// Holds `key` from `start` until `end`.
    void HoldKey(Key key, double start, double end);

    /// Real time of the last keyframe of `pointer` (0 when none).
    double LastKeyframeTime(int pointer = 0) const;
    void Clear();

    void Sample(double realTime, RawInput& state) override;

private:
    struct Keyframe {
        double time;
        bool down;
        bool canceled;
        glm::vec2 position;
        bool jump = false;  ///< reached at once, not by moving from the keyframe before
    };
    struct KeyHold {
        Key key;
        double start, end;
    };
    void Add(int pointer, Keyframe keyframe);
    glm::vec2 PositionAt(int pointer, double time) const;

    std::vector<Keyframe> timelines_[RawInput::kPointers];
    std::vector<KeyHold> keyHolds_;
};

}  // namespace engine
