/*
 * Turns a press into a ChangeWeapon event and holds the button's lock state and tint. Initialize
 * has to run before IsLocked is read, because the flag is worked out there and not again on a
 * later press.
 */
#include "ui/weapon_button.h"

#include <fmt/core.h>

#include <exception>

#include "core/observer.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progression/player_progress.h"
#include "progression/weapon_progress.h"

namespace game {

namespace {

/// Weapons below the first row's weapon need no unlock; none when the scene has no tables.
bool NeedsUnlock(WeaponType weapon) {
    const PlayerProgress* progress = PlayerProgress::Instance();
    const ProgressionData* tables = progress ? progress->ProgressionData() : nullptr;
    if (!tables || tables->weaponProgression.empty()) return false;
    // Compares enum values: if the first row gives weapon 3, weapons 0 to 2 are free and 3 upwards
    // need an unlock.
    return int(weapon) >= int(tables->weaponProgression.front().weaponToGet);
}

}  // namespace

void WeaponButton::Initialize() {
    if (engine::Button* push = button.Get()) onClick_ = push->onClick.Add([this] { OnChangeGun(); });
    try {
        // The order matters: a free weapon stops at the first test, so the lookup that may throw
        // is not made for it.
        IsLocked = NeedsUnlock(weaponType) && !WeaponProgress::IsWeaponUnlocked(weaponType);
    } catch (const std::exception& error) {  // a weapon the table lacks: offered never, not a crash
        engine::Log::Error(
            fmt::format("WeaponButton: weapon {} has no unlock row: {}", int(weaponType), error.what()));
        IsLocked = true;
    }
}

engine::RectTransform* WeaponButton::RectTransform() const { return rectTransform.Get(); }

// Does not test IsLocked; StopDrag does so before calling this.
void WeaponButton::OnChangeGun() {
    if (Observer* hub = Observer::Instance()) hub->ChangeWeapon(weaponType);
}

void WeaponButton::SetColorAsSelected(bool selected) {
    engine::Button* push = button.Get();
    engine::Graphic* image = push ? push->targetGraphic.Get() : nullptr;
    if (!image) return;
    const float shade = selected ? 1.0f : kUnselectedShade;
    image->color = engine::Color(shade, shade, shade, shade);
}

}  // namespace game
