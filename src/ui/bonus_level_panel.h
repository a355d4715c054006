#pragma once
// On every fourth level (UI levels 3, 7, 11, ...), a full-screen offer to play
// the next bonus level for a rewarded ad. Either answer keeps it from coming
// back at the same level, a restart of that level included.

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class RewardedPanel;

class BonusLevelPanel : public engine::Component {
    ENGINE_COMPONENT(BonusLevelPanel)
public:
    static constexpr int kLevelPeriod = 4;  ///< the offer comes on UI levels u with (u − 1) % 4 == 2

    engine::Handle<engine::GameObject> container;  ///< the window
    engine::Handle<RewardedPanel> rewardedPanel;   ///< the countdown the offer runs on
    engine::Handle<engine::Image> levelImage;      ///< the next bonus level's picture

    /// The level rule: UI level `uiLevel` is one of 3, 7, 11, ... and not the level last answered.
    static bool OffersOn(int uiLevel, int lastAnsweredLevel);

    /// Shows the offer when an ad is ready, on a normal level past the first that the rule allows.
    void TryShowPanel();
    /// Opens the window a frame later, with the next bonus level's picture, and starts the countdown.
    void ShowPanel();
    /// Asks for the ad; it pays with the bonus level.
    void TryLoadBonusLevel();
    /// Remembers the level as answered and hides the window.
    void Close();

    /// `TryShowPanel`, at creation.
    void Awake() override;

private:
    engine::Routine ShowNextFrame();
};

}  // namespace game
