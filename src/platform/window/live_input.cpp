/*
 * Collects SDL's mouse, key and focus events into a state that the input reads by sampling. Events
 * update the latest position, button and keys; Sample copies these out and then clears the
 * one-shot flags. The flags carry what happened between two samples, so a quick click or a lost
 * focus still shows. Positions are converted as events arrive, so a new mapping leaves the stored
 * position as it was until the next mouse event.
 */
#include "platform/window/live_input.h"

#include <SDL.h>

namespace engine {

namespace {

/// The game's key for a scancode, or Key::Count for none.
Key KeyOf(SDL_Scancode code) {
    // Scancodes name physical positions, so W, A, S and D keep their places on the keyboard
    // whatever its layout.
    switch (code) {
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_Q:
            return Key::Q;
        case SDL_SCANCODE_E:
            return Key::E;
        case SDL_SCANCODE_R:
            return Key::R;
        default:
            return Key::Count;
    }
}

}  // namespace

void LiveInput::SetMapping(glm::vec2 windowPoints, glm::vec2 screen) {
    // At least one point each way, so ToScreen never divides by zero.
    windowPoints_ = glm::max(windowPoints, glm::vec2(1));
    screen_ = screen;
}

glm::vec2 LiveInput::ToScreen(glm::vec2 windowPoint) const {
    const glm::vec2 scale = screen_ / windowPoints_;  // whole for the usual sizes: no rounding on the way
    // With the default sizes the scale is 2, and the window point (100, 200) becomes (200, 1920 -
    // 400) = (200, 1520).
    return {windowPoint.x * scale.x, screen_.y - windowPoint.y * scale.y};
}

void LiveInput::Press(glm::vec2 windowPoint) {
    position_ = ToScreen(windowPoint);
    down_ = true;
    unseenPress_ = true;
}

void LiveInput::Release(glm::vec2 windowPoint) {
    position_ = ToScreen(windowPoint);
    // After a focus loss has already ended the touch, a late release only moves the position.
    if (!down_) return;
    down_ = false;
    // If a sample has seen the press, `unseenPress_` is already false and the next sample simply
    // reports the finger up.
    if (unseenPress_) holdForOneSample_ = true;
}

void LiveInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) Press({float(event.button.x), float(event.button.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                Release({float(event.button.x), float(event.button.y)});
            break;
        case SDL_MOUSEMOTION:
            position_ = ToScreen({float(event.motion.x), float(event.motion.y)});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key::Count is also the size of `keys_`, so it must not be used as an index.
            if (const Key key = KeyOf(event.key.keysym.scancode); key != Key::Count)
                keys_[std::size_t(key)] = event.type == SDL_KEYDOWN;
            break;
        case SDL_WINDOWEVENT:
            // Releases that happen while another window has the focus may not arrive here, so the
            // button and all keys are let go now.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (down_) cancel_ = true;
                down_ = false;
                keys_.reset();
            }
            break;
        default:
            break;
    }
}

void LiveInput::Sample(double /*realTime*/, RawInput& state) {
    RawInput::Pointer& finger = state.pointers[0];
    finger.position = position_;
    finger.down = down_ || holdForOneSample_;
    // A finger is never reported as down and canceled at once.
    finger.canceled = cancel_ && !finger.down;
    holdForOneSample_ = false;
    unseenPress_ = false;
    cancel_ = false;
    state.keys = keys_;
}

}  // namespace engine
