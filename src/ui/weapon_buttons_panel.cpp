/*
 * Switches a set of weapon buttons on and off and tints them in answer to hub events. Awake
 * initialises the buttons first, which settles the IsLocked flags that Show and Highlight rely on.
 * A weapon change passes through Highlight, whose resulting index goes on to OnWeaponChanged, the
 * hook a layout overrides.
 */
#include "ui/weapon_buttons_panel.h"

#include "core/observer.h"
#include "core/useful_methods.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "ui/weapon_button.h"

namespace game {

void WeaponButtonsPanel::Awake() {
    for (const auto& handle : buttons)
        if (WeaponButton* button = handle.Get()) button->Initialize();
    UsefulMethods* delays = UsefulMethods::Instance();
    if (!delays) return;
    // Held as a handle because the panel may be gone by the time the delayed call runs.
    const engine::Handle<WeaponButtonsPanel> self(*this);
    delays->DelayedCall(kHideDelay, [self] {
        // The game may already have started: then the panel stays.
        if (WeaponButtonsPanel* panel = self.Get(); panel && !panel->shown_) panel->Hide();
    });
}

void WeaponButtonsPanel::OnEnableCached() {
    Observer* hub = Observer::Instance();
    if (!hub) return;
    onStartGame_ = hub->OnStartGame.Add([this] { Show(); });
    onWinLevel_ = hub->OnWinLevel.Add([this] { Hide(); });
    onLoseLevel_ = hub->OnLoseLevel.Add([this] { Hide(); });
    onChangeWeapon_ =
        hub->ChangeWeapon.Add([this](WeaponType weapon) { OnWeaponChanged(Highlight(weapon)); });
}

void WeaponButtonsPanel::Show() {
    shown_ = true;
    // Must come before the loop: it activates every direct child, and the loop then turns the
    // locked buttons off again.
    SetPartsShown(true);
    for (const auto& handle : buttons)
        if (WeaponButton* button = handle.Get()) button->gameObject().SetActive(!button->IsLocked);
}

void WeaponButtonsPanel::Hide() {
    shown_ = false;
    SetPartsShown(false);
}

void WeaponButtonsPanel::SetPartsShown(bool shown) {
    for (engine::Transform* child : transform().children()) child->gameObject().SetActive(shown);
}

int WeaponButtonsPanel::Highlight(WeaponType weapon) {
    int selected = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        WeaponButton* button = buttons[i].Get();
        if (!button) continue;
        const bool isSelected = button->weaponType == weapon && !button->IsLocked;
        button->SetColorAsSelected(isSelected);
        // If several unlocked buttons hold the same weapon, all are highlighted and the last index
        // is returned.
        if (isSelected) selected = int(i);
    }
    return selected;
}

}  // namespace game
