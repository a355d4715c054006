/*
 * Swaps the editing text for the play text once, at start.
 */
#include "core/text_control.h"

namespace game {

void TextControl::Start() {
    if (editorText) editorText->SetActive(false);
    if (playModeText) playModeText->SetActive(true);
}

}  // namespace game
