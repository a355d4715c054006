#pragma once
// The second chance: when the player dies, a countdown offers a rewarded ad
// that revives them. Watching it to the end raises `OnPlayerReanimate`; a
// no-thanks, a countdown run out, an ad closed early or no ad at all lose the
// level through the hub's guarded `CallOnLoseLevel`, so it is lost once.

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace game {

class RewardedPanel;

class SurvivePanel : public engine::Component {
    ENGINE_COMPONENT(SurvivePanel)
public:
    engine::Handle<RewardedPanel> rewardedPanel;  ///< the countdown the offer runs on

    /// Subscribes `EnablePanel` to `OnPlayerKilled`.
    void Awake() override;
    /// Opens the offer unless one is already held by the panel (a countdown that ran out).
    void EnablePanel();
    /// Fills the ad slots (revive, or lose) and asks for the survive ad.
    void ShowAdNTryReanimatePlayer();

private:
    static void LoseLevel();
    engine::Subscription onPlayerKilled_;
};

}  // namespace game
