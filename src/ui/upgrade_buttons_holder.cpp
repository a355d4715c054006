/*
 * Keeps a group of upgrade buttons in step: an OnUpgraded event from one button leads to
 * UpdateButtons, which refreshes the whole group, the sender included. Handles that resolve to
 * null are skipped.
 */
#include "ui/upgrade_buttons_holder.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "progression/player_progress.h"
#include "ui/upgrade_button.h"

namespace game {

void UpgradeButtonsHolder::Awake() {
    // Nothing to upgrade before the first level is done.
    if (PlayerProgress::CurrentUILevel() == 1) gameObject().SetActive(false);
    if (Observer* hub = Observer::Instance())
        onStartGame_ = hub->OnStartGame.Add([this] { gameObject().SetActive(false); });
    // Starts from an empty list, so one run leaves one entry per live button.
    onUpgraded_.clear();
    for (const auto& handle : upgradeButtons)
        if (UpgradeButton* button = handle.Get())
            onUpgraded_.push_back(button->OnUpgraded.Add([this] { UpdateButtons(); }));
}

void UpgradeButtonsHolder::UpdateButtons() {
    for (const auto& handle : upgradeButtons)
        if (UpgradeButton* button = handle.Get()) button->UpdateButton();
}

}  // namespace game
