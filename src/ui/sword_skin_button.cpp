/*
 * Sets up a skin button from the player's progress and routes its tap either to wearing the skin
 * or to asking for an ad. A granted ad ends in OnChangeGun too, which broadcasts the skin on the
 * hub and writes the store only when the skin is owned. Initialize has to run before the button is
 * highlighted, since it raises IsLocked for a locked skin.
 */
#include "ui/sword_skin_button.h"

#include <fmt/core.h>

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/prefs.h"
#include "ui/rewarded_request.h"

namespace game {

namespace {
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.Get()) target->SetActive(shown);
}
}  // namespace

void SwordSkinButton::Initialize() {
    engine::Button* tap = button.Get();
    if (tap) onClick_ = tap->onClick.Add([this] { OnChangeGun(); });
    if (!PlayerProgress::IsSkinUnlocked(swordSkin)) {
        IsLocked = true;
        if (tap) tap->interactable = false;
        SetShown(equipBlock, false);
        SetShown(lockBlock, true);
        WriteLockText();
    }
    // Comes after the locked branch because it turns the tap back on and overwrites the
    // OnChangeGun subscription with TrySword.
    if (swordSkin == PlayerProgress::NextSkinToUnlock()) {
        SetShown(testBlock, true);
        if (tap) {
            tap->interactable = true;
            onClick_ = tap->onClick.Add([this] { TrySword(); });
        }
    }
}

void SwordSkinButton::WriteLockText() {
    if (engine::Text* text = lockText.Get())
        text->SetText(
            fmt::format("Unlocks at level {0}", PlayerProgress::NecessaryLevelsToGetSkin(swordSkin)));
}

void SwordSkinButton::OnChangeGun() {
    if (PlayerProgress::IsSkinUnlocked(swordSkin))
        Prefs::Store().SetInt(GameConstants::PrefsLastSelectedSkin, int(swordSkin));
    if (Observer* hub = Observer::Instance()) hub->ChangeSwordSkin(swordSkin);
}

void SwordSkinButton::TrySword() {
    // The carousel highlights a skin only while its button's IsLocked is false, so the flag must
    // be clear before OnChangeGun broadcasts.
    IsLocked = false;
    RequestRewarded(*this, RewardedAdPlacement::SwordSkinButton_TrySword, [](SwordSkinButton& self) {
        self.OnChangeGun();  // not owned: shown for this level, not stored
        SetShown(self.testBlock, false);
        self.WriteLockText();
    });
}

void SwordSkinButton::SetColorAsSelected(bool selected) {
    engine::Button* tap = button.Get();
    auto* image = tap ? tap->gameObject().GetComponent<engine::Image>() : nullptr;
    if (image) image->color = selected ? engine::colors::white : engine::colors::white / 3.0f;
}

}  // namespace game
