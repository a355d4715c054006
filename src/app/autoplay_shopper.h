#pragma once
// What the autoplay player does between the levels, as a person would on the
// screens: on the chest screen it opens closed chests while the key icons
// show keys, and answers the offer of more keys; on the start screen it buys
// the cheapest upgrade it can pay for with the balance shown (one a visit);
// during play it puts the newest weapon the selector shows into the hand.
// Rewarded variants (a free upgrade level, more keys) follow `--ads`.
//
// It reads only what the screens show (buttons, labels, colours) and answers
// with a place to tap; the autoplay player does the tapping.

#include <glm/vec2.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "core/weapon_type.h"
#include "platform/scene/component_cache.h"
#include "platform/scene/handle.h"
#include "platform/scene/world.h"

namespace game {
class MoneyViewer;
class RewardedChestsPanel;
class UpgradeButton;
class UpgradeButtonsHolder;
class WeaponButtonsHolder;
}  // namespace game

namespace app {

enum class AdsChoice;
enum class ShopChoice;

class AutoplayShopper {
public:
    /// What the shopper wants now.
    struct Wish {
        enum Kind { Nothing, Wait, Tap } kind = Nothing;  ///< Wait: a screen is up, touch nothing else
        glm::vec2 where{0};                               ///< screen pixels of the tap
    };

    /// `draws` decide rewarded variants under `--ads random`; both outlive the shopper.
    AutoplayShopper(engine::World& world, ShopChoice shop, AdsChoice ads, std::mt19937& draws);

    /// Looks at the chest screen, which lies over every other screen and is
    /// answered whatever the choice. Call first.
    Wish LookAtChests();
    /// Looks at the start screen's upgrades and the weapon selector; `now` in real
    /// seconds. Call before the start button is looked at.
    Wish Look(double now);
    /// Where the selector shows the button of `weapon`, if it shows it.
    std::optional<glm::vec2> WeaponButtonAt(game::WeaponType weapon);

private:
    Wish LookAtUpgrades(double now);
    Wish LookAtWeapons();
    int BalanceShown();

    engine::World& world_;
    ShopChoice shop_;
    AdsChoice ads_;
    std::mt19937& draws_;
    engine::ComponentCache<game::RewardedChestsPanel> chestScreens_;
    engine::ComponentCache<game::UpgradeButtonsHolder> upgradePanels_;
    engine::ComponentCache<game::WeaponButtonsHolder> weaponSelectors_;
    engine::ComponentCache<game::MoneyViewer> moneyViewers_;
    int equippedVisit_ = -1;   // scene activation at which the newest weapon was put in hand
    int visit_ = -1;           // scene activation of the start screen last shopped on
    double panelSeenAt_ = -1;  // real s: when this visit's upgrade panel was first seen
    bool boughtThisVisit_ = false;
    engine::Handle<game::UpgradeButton> chosen_;  // the upgrade being bought, until its label moves on
    std::string chosenLevel_;                     // its level label when chosen
    bool takesFreeLevels_ = false;                // this visit's answer to the free levels for an ad
    int offerVisit_ = -1;                         // activation at which the more-keys offer was decided
    bool takesKeysOffer_ = false;
};

}  // namespace app
