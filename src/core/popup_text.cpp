/*
 * Writes a popup's words and colour, then replays its animation, skipping whichever handle is
 * unset.
 */
#include "core/popup_text.h"

namespace game {

void PopupText::SetPopup(std::string_view text, engine::Color color) {
    if (popupText) {
        popupText->SetText(text);
        popupText->color = color;
    }
    if (animator) animator->CrossFadeInFixedTime(kPopupState, 0, 0, 0);
}

}  // namespace game
