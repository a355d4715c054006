/*
 * Keeps two on/off choices in the preference store and drives the window that edits them. A toggle
 * goes to the store first and the screen second: the flipped value is written through Prefs, then
 * UpdateButtons reads it back, so the component holds no copy that could drift. Awake seeds
 * missing values, wires the buttons and draws the first state.
 */
#include "progression/settings.h"

#include "core/observer.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

bool Settings::IsSoundsEnabled() { return GameConstants::StoredSoundsEnabled.Read() == 1; }

bool Settings::IsHapticEnabled() { return GameConstants::StoredHapticEnabled.Read() == 1; }

void Settings::SwitchSound(bool value) {
    Prefs::Store().SetInt(GameConstants::PrefsSoundsEnabled, value ? 1 : 0);
}

void Settings::SwitchHaptic(bool value) {
    Prefs::Store().SetInt(GameConstants::PrefsHapticEnabled, value ? 1 : 0);
}

void Settings::OpenSettings() {
    if (field) field->SetActive(true);
    world().time().SetTimeScale(0);
}

void Settings::CloseSettings() {
    if (field) field->SetActive(false);
    world().time().SetTimeScale(1);
}

void Settings::CheckSound() {
    SwitchSound(!IsSoundsEnabled());
    UpdateButtons();
}

void Settings::CheckHaptic() {
    SwitchHaptic(!IsHapticEnabled());
    UpdateButtons();
}

// Each part is optional: a null button, a button without an Image or a null text is skipped, and
// the rest still updates.
void Settings::ShowState(engine::Button* button, engine::Text* text, bool on) const {
    if (button)
        if (auto* image = button->GetComponent<engine::Image>()) image->color = on ? onColor : offColor;
    if (text) text->SetText(on ? "ON" : "OFF");
}

void Settings::UpdateButtons() {
    ShowState(soundButton.Get(), soundText.Get(), IsSoundsEnabled());
    ShowState(hapticButton.Get(), hapticText.Get(), IsHapticEnabled());
}

void Settings::Awake() {
    if (Observer* hub = Observer::Instance())
        onWinLevel = hub->OnWinLevel.Add([this] { gameObject().SetActive(false); });
    auto& store = Prefs::Store();
    // Vibration is only initialised together with sound: both start on.
    if (!store.HasKey(GameConstants::PrefsSoundsEnabled)) {
        // Only a missing sound key counts as a fresh install; a stored 0 is the player's choice
        // and stays.
        store.SetInt(GameConstants::PrefsSoundsEnabled, 1);
        store.SetInt(GameConstants::PrefsHapticEnabled, 1);
    }
    if (soundButton) onSoundClick = soundButton->onClick.Add([this] { CheckSound(); });
    if (hapticButton) onHapticClick = hapticButton->onClick.Add([this] { CheckHaptic(); });
    if (openButton) onOpenClick = openButton->onClick.Add([this] { OpenSettings(); });
    if (closeButton) onCloseClick = closeButton->onClick.Add([this] { CloseSettings(); });
    // Runs after the seeding, so a fresh install shows both settings as ON.
    UpdateButtons();
}

}  // namespace game
