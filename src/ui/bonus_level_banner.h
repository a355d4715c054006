#pragma once
// From UI level 3 on, while a normal level is played: a banner button that
// starts the next bonus level for a rewarded ad. It goes when the level ends.

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class Button;
}

namespace game {

class RewardedPanel;

class BonusLevelBanner : public engine::Component {
    ENGINE_COMPONENT(BonusLevelBanner)
public:
    static constexpr int kFirstLevel = 3;  ///< the banner shows from this UI level on

    engine::Handle<RewardedPanel> rewardedPanel;     ///< the countdown the banner runs on
    engine::Handle<engine::Button> loadLevelButton;  ///< its image shows the next bonus level

    /// True on UI level `uiLevel` of a normal level, with an ad ready.
    static bool ShowsOn(int uiLevel, bool onBonusLevel, bool adReady);

    /// On `OnStartGame`: the banner, when the level and the ad allow it.
    void TryShowButton();
    /// Asks for the ad; it pays with the bonus level.
    void TryLoadBonusLevel();

    /// Subscribes to the start and the end of the level.
    void Awake() override;

private:
    void Hide();
    engine::Subscription onStartGame_, onWinLevel_, onLoseLevel_;
};

}  // namespace game
