#pragma once
// A per-frame summary of the first touch (its phase, its movement since the
// previous frame and a four-way direction) in shared static state that any
// reader may look at. Cleared at the start of its own frame step, so readers
// only ever see the current frame's values.

#include <glm/vec2.hpp>
#include <string>

#include "platform/scene/component.h"

namespace game {

/// Phase of the first touch this frame.
enum class TapPhase : int { NONE = 0, BEGAN = 1, MOVED = 2, STATIONARY = 3, ENDED = 4, CANCELED = 5 };

/// Four-way direction of the first touch's movement this frame.
enum class Swipe : int { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };

/// Member names ("BEGAN", "LEFT").
std::string ToString(TapPhase phase);
std::string ToString(Swipe swipe);

class InputManager : public engine::Component {
    ENGINE_COMPONENT(InputManager)
public:
    bool invertVertical = false;  ///< negate the vertical movement (set in the scene)

    /// Phase of the first touch this frame; NONE without a touch.
    static TapPhase tapPhase() { return tapPhase_; }
    static void SetTapPhase(TapPhase phase) { tapPhase_ = phase; }
    /// Direction of the first touch's movement this frame; NONE when it stood still.
    static Swipe swipe() { return swipe_; }
    static void SetSwipe(Swipe value) { swipe_ = value; }
    /// Pixels the first touch moved since the previous frame.
    static glm::vec2 InputDelta() { return inputDelta_; }
    static void SetInputDelta(glm::vec2 delta) { inputDelta_ = delta; }
    /// `InputDelta` scaled to length 1; zero when it is zero.
    static glm::vec2 InputDeltaNormalized() { return inputDeltaNormalized_; }
    static void SetInputDeltaNormalized(glm::vec2 delta) { inputDeltaNormalized_ = delta; }
    /// Pointer position of the last touch that began, pixels; zero at start.
    static glm::vec2 lastTapPos() { return _lastTapPos; }
    /// Pointer position of the touch under way, pixels; zero once it ends.
    static glm::vec2 startSwipePos() { return _startSwipePos; }

    /// True while at least one touch is on the screen.
    static bool IsTapped();
    /// RIGHT/LEFT when |x| > |y|, else UP/DOWN by y (a tie is vertical), NONE for zero.
    static Swipe GetSwipe(glm::vec2 move);
    /// "Phase: BEGAN, Current position - (x, y), Direction - (x, y)".
    static std::string ToString();

    /// Clears the shared state so a new scene starts from zero.
    void Start() override;
    /// Every frame: clears, then reads the first touch.
    void Update() override;

private:
    static void Clear();

    static inline TapPhase tapPhase_ = TapPhase::NONE;
    static inline Swipe swipe_ = Swipe::NONE;
    static inline glm::vec2 inputDelta_{0};
    static inline glm::vec2 inputDeltaNormalized_{0};
    static inline glm::vec2 _lastTapPos{0};
    static inline glm::vec2 _startSwipePos{0};
};

}  // namespace game
