#pragma once
// The upgrade panel of the start screen: one button per upgrade, refreshed
// together after any of them gains a level (the balance they share changed).
// Not shown on the first level, and hidden when the game starts.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace game {

class UpgradeButton;

class UpgradeButtonsHolder : public engine::Component {
    ENGINE_COMPONENT(UpgradeButtonsHolder)
public:
    std::vector<engine::Handle<UpgradeButton>> upgradeButtons;  ///< one per upgrade

    /// Hides itself on UI level 1; subscribes to the game's start and every button's upgrade.
    void Awake() override;
    /// Refreshes every button.
    void UpdateButtons();

private:
    engine::Subscription onStartGame_;
    std::vector<engine::Subscription> onUpgraded_;
};

}  // namespace game
