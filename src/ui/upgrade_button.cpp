/*
 * Drives an upgrade button through buying, the ad offer and the inactive state. UpdateButton
 * derives the look from the stored level, the wallet and the visit's flags, while Awake alone
 * installs the purchase as the click action. Purchases and ad rewards both pass through Upgrade,
 * which charges coins only for the former.
 */
#include "ui/upgrade_button.h"

#include <fmt/core.h>

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/player_wallet.h"
#include "services/ad_manager.h"
#include "ui/shown.h"

namespace game {

namespace {

/// The upgrade's table, or none when the scene has no tables.
const std::vector<UpgradeProgressionStep>* TableOf(UpgradeType upgrade) {
    const PlayerProgress* progress = PlayerProgress::Instance();
    const ProgressionData* tables = progress ? progress->ProgressionData() : nullptr;
    return tables ? &tables->UpgradeProgression(upgrade) : nullptr;
}

}  // namespace

// The event, the visit's flags and the click subscription are left at their defaults; the
// subscription's callback holds the source's this pointer. A new scene-set member must be added to
// this list to be copied.
UpgradeButton::UpgradeButton(const UpgradeButton& other)
    : engine::Component(other),
      upgradeType(other.upgradeType),
      button(other.button),
      levelText(other.levelText),
      costText(other.costText),
      freeText(other.freeText) {}

void UpgradeButton::Awake() {
    UpdateButton();
    // Runs after UpdateButton, which installs the ad action when coins are short; this condition
    // then fails and leaves that action alone.
    if (!AtMaxLevel() && PlayerWallet::GetCurrentMoney() >= NextCost())
        SetClickAction(&UpgradeButton::Upgrade);
}

bool UpgradeButton::AtMaxLevel() const {
    const auto* table = TableOf(upgradeType);
    // Levels index the table from 0, so five entries end at level 4. A missing table counts as the
    // maximum, which keeps NextCost from dereferencing null. Casting before subtracting turns an
    // empty table into -1 instead of a huge unsigned number.
    return !table || GameConstants::GetUpgradeLevelOf(upgradeType) >= int(table->size()) - 1;
}

int UpgradeButton::NextCost() const {
    if (AtMaxLevel()) return 0;
    return (*TableOf(upgradeType))[std::size_t(GameConstants::GetUpgradeLevelOf(upgradeType) + 1)].cost;
}

void UpgradeButton::UpdateButton() {
    if (AtMaxLevel()) {
        SetInactiveLook();
        if (engine::Text* text = levelText.Get()) text->text = "Max level";
        // Must follow SetInactiveLook, which shows the cost text.
        SetShown(ObjectOf(costText), false);
        return;
    }
    const int cost = NextCost();
    // The stored level counts from 0, so level 0 reads "Level 1".
    if (engine::Text* text = levelText.Get())
        text->text = fmt::format("Level {}", GameConstants::GetUpgradeLevelOf(upgradeType) + 1);
    if (engine::Text* text = costText.Get()) text->text = fmt::format("{}", cost);
    if (PlayerWallet::GetCurrentMoney() < cost) {
        hasMoney = false;
        if (alreadyUpgradedForCoins || alreadyUpgradedFree)
            SetInactiveLook();
        else
            SetFreeLook();
    }
    // Overrides the look chosen above: after a purchase that leaves too few coins, the first block
    // dims the button and this one turns it into the ad offer.
    if (alreadyUpgradedForCoins) {
        if (alreadyUpgradedFree)
            SetInactiveLook();
        else
            SetFreeLook();
    }
}

void UpgradeButton::Upgrade() {
    const int level = GameConstants::GetUpgradeLevelOf(upgradeType);
    if (!alreadyUpgradedForCoins && hasMoney) {
        // The balance may have dropped since the button was last refreshed (something else
        // was paid for): a level the wallet cannot pay for is not given, and no debt is made.
        if (PlayerWallet::GetCurrentMoney() < NextCost()) {
            // Clears hasMoney and switches the button to the ad offer or the dim look.
            UpdateButton();
            return;
        }
        alreadyUpgradedForCoins = true;
        // Charge before storing the new level, because NextCost reads the stored one: going from 2
        // to 3 must cost entry 3, not entry 4.
        PlayerWallet::DecreaseMoney(NextCost());
    }
    GameConstants::SetUpgradeLevelOf(upgradeType, level + 1);
    OnUpgraded();
    UpdateButton();
}

void UpgradeButton::ShowAds() {
    ADManager* ads = ADManager::Instance();
    if (!ads) {
        UpdateButton();
        return;
    }
    // The manager outlives the scene: the grant reaches this button only while it exists.
    const engine::Handle<UpgradeButton> self(*this);
    ads->onRewardedAdFailedOrDiscarded.AddForever([self] {
        if (UpgradeButton* upgrade = self.Get()) upgrade->UpdateButton();
    });
    ads->onRewardedAdRewarded.AddForever([self] {
        UpgradeButton* upgrade = self.Get();
        if (!upgrade) return;
        // Upgrade takes no coins here, since the ad is offered only after a purchase or once
        // hasMoney is false.
        upgrade->Upgrade();
        upgrade->alreadyUpgradedFree = true;
        // The refresh inside Upgrade ran before the free flag was set and could still show the
        // offer; this second one dims the button.
        upgrade->UpdateButton();
    });
    ads->ShowRewardedAd(GameConstants::UpgradePlacementBy(upgradeType));
}

void UpgradeButton::SetFreeLook() {
    if (engine::Button* push = button.Get()) {
        push->interactable = true;
        if (engine::Graphic* image = push->targetGraphic.Get()) image->color = engine::colors::white;
    }
    SetShown(ObjectOf(costText), false);
    SetShown(freeText.Get(), true);
    SetClickAction(&UpgradeButton::ShowAds);
}

void UpgradeButton::SetInactiveLook() {
    if (engine::Button* push = button.Get()) {
        // The click subscription stays in place; only this flag turns the press off.
        push->interactable = false;
        if (engine::Graphic* image = push->targetGraphic.Get())
            image->color = engine::Color(kInactiveShade, kInactiveShade, kInactiveShade, kInactiveShade);
    }
    SetShown(ObjectOf(costText), true);
    SetShown(freeText.Get(), false);
}

void UpgradeButton::SetClickAction(void (UpgradeButton::*action)()) {
    engine::Button* push = button.Get();
    if (!push) return;
    // The one action of the button: a new look replaces the old one's.
    onClick_ = push->onClick.Add([this, action] { (this->*action)(); });
}

}  // namespace game
