/*
 * Turns a button press into OnClicked carrying this chest, and leaves the decision to open it to
 * the listener, which calls OpenChest.
 */
#include "ui/chest_button.h"

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/shown.h"

namespace game {

// Copies only the handles: OnClicked and onClick_ start empty, and the copy's own Awake subscribes
// it to its button.
ChestButton::ChestButton(const ChestButton& other)
    : engine::Component(other),
      button(other.button),
      closedChestImage(other.closedChestImage),
      openedChestImage(other.openedChestImage),
      moneyRewardContainer(other.moneyRewardContainer) {}

void ChestButton::Awake() {
    if (engine::Button* push = button.Get()) onClick_ = push->onClick.Add([this] { OnClicked(*this); });
}

void ChestButton::OpenChest(ChestRewardType rewardType, const std::string& reward) {
    if (engine::Image* closed = closedChestImage.Get()) closed->SetEnabled(false);
    SetShown(openedChestImage.Get(), true);
    // Other reward types change only the chest pictures.
    if (rewardType != ChestRewardType::Money) return;
    engine::GameObject* coins = moneyRewardContainer.Get();
    SetShown(coins, true);
    if (!coins) return;
    if (auto* text = coins->GetComponentInChildren<engine::Text>(true)) text->text = reward;
}

bool ChestButton::IsOpen() const {
    const engine::GameObject* opened = openedChestImage.Get();
    // The opened picture's active flag is the only record of the state; without that picture the
    // chest never counts as open.
    return opened && opened->activeSelf();
}

}  // namespace game
