#pragma once
// What both layouts of the weapon selector share: their buttons, hidden
// shortly after creation (so the start screen does not show them), shown with
// the unlocked weapons when the game starts, the selected weapon highlighted
// on every `ChangeWeapon`, and hidden again when the level is won or lost.

#include <vector>

#include "core/mono_cached.h"
#include "core/weapon_type.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace game {

class WeaponButton;

class WeaponButtonsPanel : public MonoCached {
public:
    static constexpr float kHideDelay = 0.1f;  ///< game s after creation until the panel hides

    std::vector<engine::Handle<WeaponButton>> buttons;  ///< in layout order

    /// True from the game's start until the level is won or lost.
    bool Shown() const { return shown_; }

    /// Initialises every button, then hides the panel 0.1 s later.
    void Awake() override;

protected:
    /// Shows the panel's parts (every child of the holder) and the unlocked buttons.
    void Show();
    /// Hides the panel's parts.
    void Hide();
    /// Gives each button the selected look exactly when it holds `weapon` and is not locked;
    /// returns the index of that button, or -1.
    int Highlight(WeaponType weapon);
    /// The layout's own answer to a weapon change, after the highlight.
    virtual void OnWeaponChanged(int /*selectedIndex*/) {}

    /// Subscribes to the hub each time the panel becomes active (idempotent).
    void OnEnableCached() override;

private:
    void SetPartsShown(bool shown);

    bool shown_ = false;
    engine::Subscription onStartGame_, onWinLevel_, onLoseLevel_, onChangeWeapon_;
};

}  // namespace game
