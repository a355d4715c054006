/*
 * Turns what the upgrade panel, chest screen and weapon selector show into one wish per look: tap
 * a point, wait, or nothing. It touches nothing itself; the caller carries out the wish and looks
 * again, so a step counts as done only once the screen shows its result. Look settles upgrades
 * before weapons, while chests and weapon positions are asked for separately. Choices that must
 * hold for a whole visit are stored against the scene manager's activation count, and a new count
 * makes them afresh.
 */
#include "app/autoplay_shopper.h"

#include <charconv>
#include <climits>

#include "app/autoplay_player.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/chest_button.h"
#include "ui/money_viewer.h"
#include "ui/rewarded_chests_panel.h"
#include "ui/rewarded_panel.h"
#include "ui/upgrade_button.h"
#include "ui/upgrade_buttons_holder.h"
#include "ui/weapon_button.h"
#include "ui/weapon_buttons_holder.h"

namespace app {

namespace {

// A person takes in the start screen (and the balance rolling in) before shopping.
constexpr double kLookAtShopSeconds = 1.0;

// A null object counts as not showing, so the result of a Get() can be passed straight in.
bool Showing(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

template <class C>
bool Showing(const engine::Handle<C>& component) {
    const C* found = component.Get();
    return found && found->gameObject().activeInHierarchy();
}

/// The centre of a showing button, as a wish to tap it.
AutoplayShopper::Wish TapOn(const engine::GameObject& object) {
    const auto* rect = object.GetComponent<engine::RectTransform>();
    // Without a rectangle there is no point to touch, but the wish is still Wait, so the caller
    // doesn't take the shop as finished.
    if (!rect) return {AutoplayShopper::Wish::Wait};
    return {AutoplayShopper::Wish::Tap, rect->screenRect().center()};
}

/// A number a label shows, or none.
std::optional<int> NumberShown(const engine::Handle<engine::Text>& label) {
    const engine::Text* text = label.Get();
    if (!text || !text->gameObject().activeInHierarchy()) return std::nullopt;
    int value = 0;
    const std::string& shown = text->text;
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    // The whole label must be a number: "120" gives 120, while "120 c", an empty label or a value
    // too large for int gives none. A partly read price could otherwise pass as affordable.
    if (error != std::errc() || end != shown.data() + shown.size()) return std::nullopt;
    return value;
}

bool Pressable(const game::UpgradeButton& upgrade) {
    const engine::Button* button = upgrade.button.Get();
    return button && button->interactable && button->gameObject().activeInHierarchy();
}

// Selection is read from the tint alone: exactly white means selected. A missing button or graphic
// reads as not selected.
bool LooksSelected(const game::WeaponButton& weapon) {
    const engine::Button* button = weapon.button.Get();
    const engine::Graphic* image = button ? button->targetGraphic.Get() : nullptr;
    return image && image->color == engine::colors::white;
}

}  // namespace

AutoplayShopper::AutoplayShopper(engine::World& world, ShopChoice shop, AdsChoice ads, std::mt19937& draws)
    : world_(world), shop_(shop), ads_(ads), draws_(draws) {}

AutoplayShopper::Wish AutoplayShopper::Look(double now) {
    if (shop_ == ShopChoice::None) return {};
    // A Wait from the upgrades also ends the look here, so no weapon is tapped while the panel is
    // still being taken in.
    if (const Wish upgrades = LookAtUpgrades(now); upgrades.kind != Wish::Nothing) return upgrades;
    return LookAtWeapons();
}

AutoplayShopper::Wish AutoplayShopper::LookAtChests() {
    const game::RewardedChestsPanel* screen = chestScreens_.FindObjectOfType(world_);
    if (!screen || !screen->IsOpen()) return {};
    if (const game::RewardedPanel* offer = screen->rewardedPanel.Get(); Showing(&offer->gameObject())) {
        const int activation = world_.sceneManager().activations();
        // The coin is drawn once per activation. Drawn on every look, a random choice could switch
        // between the two buttons while the offer is up.
        if (offerVisit_ != activation) {
            offerVisit_ = activation;
            takesKeysOffer_ = TakesOffer(ads_, draws_);
        }
        const auto& button = takesKeysOffer_ ? offer->getRewardButton : offer->noThanksButton;
        if (Showing(button)) return TapOn(button->gameObject());
        return {Wish::Wait};  // the no-thanks button comes after a delay
    }
    for (const auto& handle : screen->chestButtons) {
        const game::ChestButton* chest = handle.Get();
        const engine::Image* closed = chest ? chest->closedChestImage.Get() : nullptr;
        // An enabled closed image marks a chest not yet opened, so successive looks move along the
        // row as chests open.
        if (closed && closed->enabled() && Showing(chest->button)) return TapOn(chest->button->gameObject());
    }
    return {Wish::Wait};  // every chest open: the screen closes by itself
}

AutoplayShopper::Wish AutoplayShopper::LookAtUpgrades(double now) {
    const game::UpgradeButtonsHolder* panel = upgradePanels_.FindObjectOfType(world_);
    if (!panel) return {};
    const int activation = world_.sceneManager().activations();
    // A new activation forgets the last visit's purchase and chosen button, restarts the pause and
    // draws once for the free levels.
    if (visit_ != activation) {
        visit_ = activation;
        panelSeenAt_ = now;
        boughtThisVisit_ = false;
        chosen_ = {};
        takesFreeLevels_ = TakesOffer(ads_, draws_);
    }
    if (now - panelSeenAt_ < kLookAtShopSeconds) return {Wish::Wait};
    // The purchase is made once the chosen button has moved on to its next level.
    if (const game::UpgradeButton* chosen = chosen_.Get();
        chosen && chosen->levelText && chosen->levelText->text != chosenLevel_)
        boughtThisVisit_ = true;
    // Read again on every look, since the balance shown can change. An unreadable balance counts
    // as 0, which rules out every upgrade with a positive price.
    const int balance = BalanceShown();
    game::UpgradeButton* cheapest = nullptr;
    int cheapestCost = INT_MAX;
    for (const auto& handle : panel->upgradeButtons) {
        game::UpgradeButton* upgrade = handle.Get();
        if (!upgrade || !Pressable(*upgrade)) continue;
        // A free button never competes on price: if taken it is tapped at once, even when a
        // cheaper paid one was already found, and if declined it is passed over.
        if (Showing(upgrade->freeText.Get())) {
            // A free level for an ad, offered after the purchase or when coins are short.
            if (takesFreeLevels_) return TapOn(upgrade->button->gameObject());
            continue;
        }
        if (boughtThisVisit_) continue;
        const std::optional<int> cost = NumberShown(upgrade->costText);
        // With a balance of 100 and prices 150, 90, 60 and 60, the 150 is out of reach, 90 is
        // replaced by 60, and the second 60 is not strictly lower, so the first one stays.
        if (cost && *cost <= balance && *cost < cheapestCost) {
            cheapest = upgrade;
            cheapestCost = *cost;
        }
    }
    if (!cheapest) return {};
    // The button and its level text are kept from before the tap. If the tap has no effect the
    // text stays the same, and the next look chooses again instead of counting a purchase.
    chosen_ = *cheapest;
    chosenLevel_ = cheapest->levelText ? cheapest->levelText->text : std::string();
    return TapOn(cheapest->button->gameObject());
}

AutoplayShopper::Wish AutoplayShopper::LookAtWeapons() {
    const game::WeaponButtonsHolder* selector = weaponSelectors_.FindObjectOfType(world_);
    const int activation = world_.sceneManager().activations();
    if (!selector || equippedVisit_ == activation) return {};  // once a level: then the player picks
    // The newest weapon is the last one the selector shows (locked ones stay hidden).
    for (auto handle = selector->buttons.rbegin(); handle != selector->buttons.rend(); ++handle) {
        const game::WeaponButton* weapon = handle->Get();
        if (!weapon || !Showing(weapon->button)) continue;
        // The visit is closed only when the newest showing weapon is seen selected. Until then
        // each look asks for the tap again; afterwards this method stays silent, so it can't undo
        // a weapon switched during play.
        if (LooksSelected(*weapon)) {
            equippedVisit_ = activation;
            return {};
        }
        return TapOn(weapon->button->gameObject());
    }
    return {};
}

// Finds the button for a switch during play, independent of the once-a-level rule above. It gives
// nothing when that weapon's button is hidden or has no rectangle.
std::optional<glm::vec2> AutoplayShopper::WeaponButtonAt(game::WeaponType weapon) {
    if (shop_ == ShopChoice::None) return std::nullopt;  // the weapon stays as the level gives it
    const game::WeaponButtonsHolder* selector = weaponSelectors_.FindObjectOfType(world_);
    if (!selector) return std::nullopt;
    for (const auto& handle : selector->buttons) {
        const game::WeaponButton* button = handle.Get();
        if (button && button->weaponType == weapon && Showing(button->button)) {
            const Wish tap = TapOn(button->button->gameObject());
            if (tap.kind == Wish::Tap) return tap.where;
        }
    }
    return std::nullopt;
}

int AutoplayShopper::BalanceShown() {
    const game::MoneyViewer* viewer = moneyViewers_.FindObjectOfType(world_);
    return viewer ? NumberShown(viewer->moneyText).value_or(0) : 0;
}

}  // namespace app
