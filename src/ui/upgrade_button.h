#pragma once
// One upgrade on the start screen: the next level for coins, once per visit,
// and one more level for watching a rewarded ad. After both, or at the top of
// the upgrade's table, the button goes dim.
//
// Per visit: buy (coins enough) → free (after the purchase, or at once when
// coins are short) → inactive (after the ad's level) → maximum (at any point).

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "progression/upgrade_type.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class UpgradeButton : public engine::Component {
    ENGINE_COMPONENT(UpgradeButton)
public:
    static constexpr float kInactiveShade = 0.5f;  ///< colour channels of a button that cannot be pressed

    UpgradeType upgradeType = UpgradeType::HealOnHit;  ///< set in the scene
    engine::Handle<engine::Button> button;             ///< the push button
    engine::Handle<engine::Text> levelText;            ///< "Level N" or "Max level"
    engine::Handle<engine::Text> costText;             ///< the next level's price
    engine::Handle<engine::GameObject> freeText;       ///< marks the ad offer
    engine::Event<> OnUpgraded;                        ///< after every level gained
    bool alreadyUpgradedForCoins = false;              ///< a level was bought on this visit
    bool alreadyUpgradedFree = false;                  ///< a level came from an ad on this visit
    bool hasMoney = true;                              ///< cleared once coins fall short of the next price

    UpgradeButton() = default;
    /// A template copy starts a fresh visit with no listeners.
    UpgradeButton(const UpgradeButton& other);

    /// Shows the state, then offers the purchase when the coins suffice.
    void Awake() override;
    /// Writes the level and price and picks the look for the state of this visit.
    void UpdateButton();
    /// One level up: charged only for the visit's first purchase with coins enough.
    void Upgrade();
    /// Asks for the rewarded ad that grants one free level.
    void ShowAds();

    /// The upgrade's stored level is the last of its table.
    bool AtMaxLevel() const;
    /// Price of the next level; 0 at the maximum.
    int NextCost() const;

private:
    void SetFreeLook();
    void SetInactiveLook();
    void SetClickAction(void (UpgradeButton::*action)());

    engine::Subscription onClick_;
};

}  // namespace game
