#pragma once
// The player's two settings, sounds and vibration, stored as 0/1 and edited
// in a small window that stops game time while it is open. Nothing applies
// them centrally: every sound player and vibration asks the static queries.

#include "platform/render/color.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {

class Settings : public engine::Component {
    ENGINE_COMPONENT(Settings)
public:
    engine::Handle<engine::GameObject> field;  ///< the window's panel
    engine::Handle<engine::Button> soundButton;
    engine::Handle<engine::Text> soundText;
    engine::Handle<engine::Button> hapticButton;
    engine::Handle<engine::Text> hapticText;
    engine::Color onColor{0.35f, 0.8f, 0.35f, 1};  ///< a button's image while its setting is on
    engine::Color offColor{0.8f, 0.3f, 0.3f, 1};   ///< ... and while it is off
    engine::Handle<engine::Button> openButton;     ///< the settings access on screen: opens the window
    engine::Handle<engine::Button> closeButton;    ///< the window's close

    /// The stored "SoundsEnabled" is 1 (absent reads off until a window was created once).
    static bool IsSoundsEnabled();
    /// The stored "HapticEnabled" is 1.
    static bool IsHapticEnabled();

    /// Shows the panel and stops game time.
    void OpenSettings();
    /// Hides the panel and sets the time scale to 1, whatever it was before opening.
    void CloseSettings();
    /// Flips the sound setting and refreshes the buttons.
    void CheckSound();
    /// Flips the vibration setting and refreshes the buttons.
    void CheckHaptic();
    static void SwitchSound(bool value);   ///< stores 1 or 0
    static void SwitchHaptic(bool value);  ///< stores 1 or 0
    /// Each button's image takes `onColor` / `offColor` and its text "ON" / "OFF".
    void UpdateButtons();

    /// Hides the settings access once the level is won; on a fresh install turns both
    /// settings on; wires the open, close and two toggle buttons; shows the stored state.
    void Awake() override;

private:
    void ShowState(engine::Button* button, engine::Text* text, bool on) const;

    engine::Subscription onWinLevel, onSoundClick, onHapticClick, onOpenClick, onCloseClick;
};

}  // namespace game
