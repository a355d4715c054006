#pragma once
// The mouse as the touch screen: the left button is the first finger. A press,
// a drag and a release give the same pointer states a scripted touch gives, so
// the input latches them into the same touch phases (began, moved or
// stationary, ended). Window points (top-left origin) become the game's screen
// pixels (bottom-left origin, the size the game lays its screens out in).
// A click shorter than a frame still reaches the game: it is held down for the
// next sample and released on the one after.

#include <glm/glm.hpp>

#include "platform/input/input.h"

union SDL_Event;

namespace engine {

class LiveInput final : public InputSource {
public:
    /// `windowPoints`: the window's size in SDL's points; `screen`: the game's screen size in pixels.
    void SetMapping(glm::vec2 windowPoints, glm::vec2 screen);
    /// Game screen pixels of a window point.
    glm::vec2 ToScreen(glm::vec2 windowPoint) const;
    /// Takes a mouse, key or focus event; others are ignored.
    void Handle(const SDL_Event& event);

    void Sample(double realTime, RawInput& state) override;

private:
    void Press(glm::vec2 windowPoint);
    void Release(glm::vec2 windowPoint);

    glm::vec2 windowPoints_{540, 960};
    glm::vec2 screen_{1080, 1920};
    glm::vec2 position_{0};  // game screen pixels
    bool down_ = false;
    bool unseenPress_ = false;       // went down since the last sample
    bool holdForOneSample_ = false;  // released before any sample saw it down
    bool cancel_ = false;            // focus lost while held: the touch is taken away
    std::bitset<std::size_t(Key::Count)> keys_;
};

}  // namespace engine
