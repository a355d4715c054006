#pragma once
// The button a level waits on. Its press hides it and, 0.1 s of game time
// later, starts the level for the handlers that were listening at the press.

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace game {

class StartButton : public engine::Component {
    ENGINE_COMPONENT(StartButton)
public:
    /// Wires the click of the button on this object to `StartGame`.
    void Awake() override;
    /// Hides the button; `OnStartGame` follows 0.1 s of game time later.
    void StartGame();

    static constexpr float kStartDelay = 0.1f;  ///< game seconds from the press to `OnStartGame`

private:
    engine::Subscription onClick_;
};

}  // namespace game
