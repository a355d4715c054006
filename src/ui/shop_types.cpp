/*
 * Describes the weapon selector, upgrade shop and chest components to the content registry. Each
 * chain starts with AddComponent, which pairs a string name with a C++ type, and goes on with
 * Field calls that pair a string key with a pointer to a member. Three file-local helpers split
 * the work by screen, and RegisterShopTypes runs them on the one registry it is given.
 */
#include "ui/shop_types.h"

#include "platform/animation/animator.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/chest_button.h"
#include "ui/chest_key.h"
#include "ui/keys_viewer.h"
#include "ui/rewarded_chests_panel.h"
#include "ui/rewarded_panel.h"
#include "ui/treasure_chest.h"
#include "ui/upgrade_button.h"
#include "ui/upgrade_buttons_holder.h"
#include "ui/weapon_button.h"
#include "ui/weapon_buttons_holder.h"
#include "ui/weapon_buttons_holder_row.h"

namespace game {

namespace {

// The compiler checks the member pointers, so renaming or removing a member breaks the build here.
// The string keys are plain text: a mistyped key still compiles, and renaming a member leaves its
// key as it was.
void RegisterWeaponSelectorTypes(engine::TypeRegistry& registry) {
    registry.AddComponent<WeaponButton>("WeaponButton")
        .Field("weaponType", &WeaponButton::weaponType)
        .Field("button", &WeaponButton::button)
        .Field("rectTransform", &WeaponButton::rectTransform);
    registry.AddComponent<WeaponButtonsHolder>("WeaponButtonsHolder")
        .Field("center", &WeaponButtonsHolder::center)
        .Field("scrollPanel", &WeaponButtonsHolder::scrollPanel)
        .Field("buttons", &WeaponButtonsHolder::buttons);
    // The key "buttons" also appears on WeaponButtonsHolder. The two do not mix, because each
    // chain hangs on its own AddComponent call and points at a member of its own class.
    registry.AddComponent<WeaponButtonsHolder_Row>("WeaponButtonsHolder_Row")
        .Field("buttons", &WeaponButtonsHolder_Row::buttons);
}

void RegisterUpgradeShopTypes(engine::TypeRegistry& registry) {
    registry.AddComponent<UpgradeButton>("UpgradeButton")
        .Field("upgradeType", &UpgradeButton::upgradeType)
        .Field("button", &UpgradeButton::button)
        .Field("levelText", &UpgradeButton::levelText)
        .Field("costText", &UpgradeButton::costText)
        .Field("freeText", &UpgradeButton::freeText);
    registry.AddComponent<UpgradeButtonsHolder>("UpgradeButtonsHolder")
        .Field("upgradeButtons", &UpgradeButtonsHolder::upgradeButtons);
}

void RegisterChestTypes(engine::TypeRegistry& registry) {
    registry.AddComponent<ChestKey>("ChestKey");
    // Unlike the other fields here, reward is registered with a third argument, the pair 0 and
    // 1,000,000.
    registry.AddComponent<TreasureChest>("TreasureChest")
        .Field("reward", &TreasureChest::reward, {0, 1'000'000});
    registry.AddComponent<ChestButton>("ChestButton")
        .Field("button", &ChestButton::button)
        .Field("closedChestImage", &ChestButton::closedChestImage)
        .Field("openedChestImage", &ChestButton::openedChestImage)
        .Field("moneyRewardContainer", &ChestButton::moneyRewardContainer);
    registry.AddComponent<RewardedChestsPanel>("RewardedChestsPanel")
        .Field("container", &RewardedChestsPanel::container)
        .Field("rewardedPanel", &RewardedChestsPanel::rewardedPanel)
        .Field("chestButtons", &RewardedChestsPanel::chestButtons);
    registry.AddComponent<KeysViewer>("KeysViewer").Field("keys", &KeysViewer::keys);
}

}  // namespace

// The helpers share nothing but the registry, and none reads what another has added. A new
// component of these screens needs its chain in one of them to be registered through this call.
void RegisterShopTypes(engine::TypeRegistry& registry) {
    RegisterWeaponSelectorTypes(registry);
    RegisterUpgradeShopTypes(registry);
    RegisterChestTypes(registry);
}

}  // namespace game
