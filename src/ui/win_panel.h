#pragma once
// The game-over panel: a win or a lose banner, next (after a win only) and
// restart, which hand the level sequence its next step.

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class GameObject;
}

namespace game {

class WinPanel : public engine::Component {
    ENGINE_COMPONENT(WinPanel)
public:
    engine::Handle<engine::GameObject> winBanner;   ///< shown after a win
    engine::Handle<engine::GameObject> loseBanner;  ///< shown after a loss
    engine::Handle<engine::GameObject> nextBtn;     ///< the next button; its click calls `Next`
    engine::Handle<engine::GameObject> restartBtn;  ///< the restart button; its click calls `Restart`
    int rating = 0;                                 ///< 3 after a win, 1 after a loss

    /// Hides both banners and the panel, subscribes to the level's outcome and wires the buttons.
    void Start() override;
    /// Shows the panel with the win banner (`rating` > 2) or the lose banner and no next button.
    void OnGameOver(int rating);
    /// Raises `OnLoadNextScene`, then hides the panel.
    void Next();
    /// Asks for an interstitial, raises `OnRestartScene` at once, then hides the panel.
    void Restart();

private:
    engine::Subscription onWinLevel_, onLoseLevel_, onNextClick_, onRestartClick_;
};

}  // namespace game
