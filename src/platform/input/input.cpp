/*
 * Turns the source's raw samples into per-frame state: presses, releases, movement and a compact
 * touch list. Latch runs once a frame, as each call compares the new sample with the one before; a
 * second call would wipe out the edges of the first.
 */
#include "platform/input/input.h"

namespace engine {

void Input::Latch(double realTime, float realDt) {
    // Copied before raw_ is overwritten, because the touch phases need both frames.
    RawInput::Pointer wasDown[RawInput::kPointers];
    for (int i = 0; i < RawInput::kPointers; ++i) wasDown[i] = raw_.pointers[std::size_t(i)];
    // Starting from a blank sample means that without a source everything reads as up, and what
    // was held is released.
    raw_ = RawInput{};
    if (source_) source_->Sample(realTime, raw_);
    previousKeys_ = keys_;
    keys_ = raw_.keys;
    touchCount_ = 0;
    for (int i = 0; i < RawInput::kPointers; ++i) {
        const RawInput::Pointer& now = raw_.pointers[std::size_t(i)];
        LatchPointer(i, now);
        // A finger is listed while down and in the frame it lifts.
        const bool listed = now.down || wasDown[i].down;
        if (!listed) continue;
        // Touches are packed from index 0: with only pointer 1 down, touches_[0] has fingerId 1.
        Touch& touch = touches_[std::size_t(touchCount_++)];
        const PointerState& pointer = pointers_[std::size_t(i)];
        touch.fingerId = i;
        touch.position = pointer.position;
        touch.deltaPosition = pointer.delta;
        touch.deltaTime = realDt;
        if (now.down && !wasDown[i].down)
            touch.phase = TouchPhase::Began;
        else if (!now.down)
            touch.phase = now.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else
            touch.phase = pointer.delta != glm::vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
}

void Input::LatchPointer(int index, const RawInput::Pointer& raw) {
    // Sources report where each pointer is even while it is up, as a mouse does.
    PointerState& pointer = pointers_[std::size_t(index)];
    const bool wasHeld = pointer.held;
    // Movement counts only from a frame in which the pointer was already held, so a press far from
    // the last position gives no jump. The lifting frame still carries its movement.
    pointer.delta = wasHeld ? raw.position - pointer.position : glm::vec2(0);
    pointer.position = raw.position;
    pointer.held = raw.down;
    pointer.pressed = raw.down && !wasHeld;
    pointer.released = !raw.down && wasHeld;
}

float Input::GetAxis(std::string_view name) const {
    auto keyAxis = [this](Key negativeA, Key negativeB, Key positiveA, Key positiveB) {
        float value = 0;
        // Opposite keys cancel to 0, and two keys for the same direction still count as 1.
        if (GetKey(positiveA) || GetKey(positiveB)) value += 1;
        if (GetKey(negativeA) || GetKey(negativeB)) value -= 1;
        return value;
    };
    if (name == "Horizontal") return keyAxis(Key::Left, Key::A, Key::Right, Key::D);
    if (name == "Vertical") return keyAxis(Key::Down, Key::S, Key::Up, Key::W);
    if (name == "Mouse X") return pointers_[0].delta.x * mouseAxisScale;
    if (name == "Mouse Y") return pointers_[0].delta.y * mouseAxisScale;
    return 0;
}

}  // namespace engine
