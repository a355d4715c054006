#pragma once
// The weapon selector as a plain row of buttons: a tap selects a weapon.

#include "ui/weapon_buttons_panel.h"

namespace game {

class WeaponButtonsHolder_Row : public WeaponButtonsPanel {
    ENGINE_COMPONENT(WeaponButtonsHolder_Row)
};

}  // namespace game
