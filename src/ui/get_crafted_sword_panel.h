#pragma once
// The crafting screen's last word: the crafted sword for a rewarded ad. Paid,
// the sword is saved and goes in use; either way the screen is left like a
// won level.

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace game {

class RewardedPanel;

class GetCraftedSwordPanel : public engine::Component {
    ENGINE_COMPONENT(GetCraftedSwordPanel)
public:
    engine::Handle<RewardedPanel> rewardedPanel;  ///< the countdown the offer runs on

    /// Subscribes `ShowPanel` to `OnSwordCrafted`.
    void Awake() override;
    /// Shows the offer and starts its countdown.
    void ShowPanel();
    /// Asks for the ad; paid, the sword is saved, then the level is left.
    void TrySaveCraftedSword();
    /// `OnWinLevel`, then `OnLoadNextScene`.
    void LoadNextLevel();

private:
    void SaveSword();
    engine::Subscription onSwordCrafted_;
};

}  // namespace game
