#pragma once
// Pointer, touches, keys and axes, latched once a frame from an input source.
// Screen positions are pixels from the bottom-left corner.

#include <array>
#include <bitset>
#include <glm/glm.hpp>
#include <string_view>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    glm::vec2 deltaPosition{0};  ///< pixels moved since the previous frame
    float deltaTime = 0;         ///< seconds since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class Key : int { Space, Escape, Return, Backspace, Left, Right, Up, Down, A, D, S, W, Q, E, R, Count };

/// What a source reports at one instant: two pointers and the keys held.
struct RawInput {
    static constexpr int kPointers = 2;
    struct Pointer {
        bool down = false;
        bool canceled = false;  ///< the system took the touch away
        glm::vec2 position{0};
    };
    std::array<Pointer, kPointers> pointers{};
    std::bitset<std::size_t(Key::Count)> keys;
};

/// Where input comes from: a window, or a scripted timeline.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Fills `state` with the input at `realTime` seconds.
    virtual void Sample(double realTime, RawInput& state) = 0;
};

class Input {
public:
    glm::vec2 screenSize{1080, 1920};  ///< pixels
    float mouseAxisScale = 0.1f;       ///< "Mouse X"/"Mouse Y" per pixel moved

    /// Source of the coming frames; null means nothing is pressed. Not owned.
    void SetSource(InputSource* source) { source_ = source; }
    InputSource* source() const { return source_; }

    /// Pointer 0 is the primary pointer (left button, first finger), 1 the secondary.
    bool GetMouseButtonDown(int pointer) const { return Pointer(pointer).pressed; }
    bool GetMouseButton(int pointer) const { return Pointer(pointer).held; }
    bool GetMouseButtonUp(int pointer) const { return Pointer(pointer).released; }
    glm::vec2 mousePosition() const { return pointers_[0].position; }
    glm::vec2 PointerPosition(int pointer) const { return Pointer(pointer).position; }

    int touchCount() const { return touchCount_; }
    const Touch& GetTouch(int index) const { return touches_[std::size_t(index)]; }

    bool GetKey(Key key) const { return keys_[std::size_t(key)]; }
    bool GetKeyDown(Key key) const { return keys_[std::size_t(key)] && !previousKeys_[std::size_t(key)]; }
    bool GetKeyUp(Key key) const { return !keys_[std::size_t(key)] && previousKeys_[std::size_t(key)]; }
    /// "Horizontal", "Vertical" (arrows or WASD, -1 to 1), "Mouse X", "Mouse Y" (pointer movement); 0
    /// otherwise.
    float GetAxis(std::string_view name) const;

    /// Takes this frame's input from the source (frame step 3).
    void Latch(double realTime, float realDt);

private:
    struct PointerState {
        bool held = false, pressed = false, released = false;
        glm::vec2 position{0};
        glm::vec2 delta{0};
    };
    const PointerState& Pointer(int index) const {
        static const PointerState none{};
        return index >= 0 && index < RawInput::kPointers ? pointers_[std::size_t(index)] : none;
    }
    void LatchPointer(int index, const RawInput::Pointer& raw);

    InputSource* source_ = nullptr;
    RawInput raw_;
    std::array<PointerState, RawInput::kPointers> pointers_{};
    std::array<Touch, RawInput::kPointers> touches_{};
    int touchCount_ = 0;
    std::bitset<std::size_t(Key::Count)> keys_, previousKeys_;
};

}  // namespace engine
