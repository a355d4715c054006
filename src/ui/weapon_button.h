#pragma once
// One weapon of the weapon selector: tapping it puts that weapon in hand
// through the hub's `ChangeWeapon`, which the hands and rage mode act on.

#include "core/weapon_type.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace game {

class WeaponButton : public engine::Component {
    ENGINE_COMPONENT(WeaponButton)
public:
    static constexpr float kUnselectedShade = 1.0f / 3.0f;  ///< colour channels of an unselected button

    WeaponType weaponType = WeaponType::Katana;           ///< the weapon it selects (set in the scene)
    engine::Handle<engine::Button> button;                ///< the push button
    engine::Handle<engine::RectTransform> rectTransform;  ///< its screen rectangle
    bool IsLocked = false;                                ///< the weapon is not available yet

    /// The weapon it selects.
    WeaponType GetWeaponType() const { return weaponType; }
    /// Its screen rectangle, or null.
    engine::RectTransform* RectTransform() const;

    /// Makes the press select the weapon and works out whether it is locked: weapons from the
    /// first row of the weapon table on are locked until `WeaponProgress` owns them.
    void Initialize();
    /// Raises `ChangeWeapon` with this button's weapon.
    void OnChangeGun();
    /// White when selected, white divided by 3 (alpha included) when not.
    void SetColorAsSelected(bool selected);

private:
    engine::Subscription onClick_;
};

}  // namespace game
