/*
 * Connects the owner's calls to the inherited line-bar code and answers that code's hooks.
 */
#include "ui/go_line_progress_bar.h"

#include "platform/scene/game_object.h"

namespace game {

void GOLineProgressBar::Initialize(float minValue, float maxValue, float currentValue) {
    InitializeBar(minValue, maxValue, currentValue);
}

void GOLineProgressBar::UpdateCurrentProgress(float currentValue) { UpdateBar(currentValue); }

std::string_view GOLineProgressBar::BarName() const { return gameObject().name; }

void GOLineProgressBar::NotifyFinished() {
    // The owner may leave the callback unset, and calling an empty std::function would throw.
    if (onProgressFinished_) onProgressFinished_();
}

}  // namespace game
