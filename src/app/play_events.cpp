/*
 * Builds the run's event list from callbacks of the hub and the shop screens, and beside it boils
 * each change of the balance down to earned and spent totals. The upgrade and chest callbacks
 * count the balance before they add their event, so the totals are already up to date when it
 * lands in the list. Subscriptions belong to one level's objects, so Watch replaces them at each
 * level while the list and the totals carry on.
 */
#include "app/play_events.h"

#include <fmt/core.h>

#include "core/observer.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/player_wallet.h"
#include "progression/upgrade_type.h"
#include "ui/rewarded_chests_panel.h"
#include "ui/upgrade_button.h"

namespace app {

void PlayEvents::Add(PlayEvent event) { events_.push_back(std::move(event)); }

std::vector<PlayEvent> PlayEvents::TakeNew() {
    // taken_ is an index into a list that is never trimmed: with five events and taken_ at 3, the
    // last two come back, and a second call straight after returns none.
    std::vector<PlayEvent> fresh(events_.begin() + std::ptrdiff_t(taken_), events_.end());
    taken_ = events_.size();
    return fresh;
}

long PlayEvents::Paid() const {
    long paid = 0;
    for (const PlayEvent& event : events_) paid += event.price;
    return paid;
}

void PlayEvents::AddNow(std::string kind, std::string what, int price, int coins) {
    Add({std::move(kind), std::move(what), price, coins, game::PlayerWallet::GetCurrentMoney(),
         game::PlayerProgress::CurrentUILevel()});
}

void PlayEvents::CountBalance() {
    const int now = game::PlayerWallet::GetCurrentMoney();
    // A balance going from 500 to 380 gives -120, and subtracting that raises spent_ by 120. Only
    // the net change since the previous count is seen.
    const int change = now - balance_;
    if (change > 0) earned_ += change;
    if (change < 0) spent_ -= change;
    // An unchanged balance must leave the last change alone: the upgrade callback counts again in
    // the frame of the purchase and still needs to find it.
    if (change != 0) {
        lastChange_ = change;
        lastChangeFrame_ = world_ ? world_->time().frameCount() : -1;
    }
    balance_ = now;
}

void PlayEvents::Watch(engine::World& world) {
    watching_.clear();
    world_ = &world;
    // The starting balance is taken once per run, so coins held before the first Watch are not
    // earned, and later calls compare with the last known balance.
    if (!counting_) {
        counting_ = true;
        balance_ = game::PlayerWallet::GetCurrentMoney();
    }
    CountBalance();  // whatever changed between the levels
    game::Observer* hub = world.FindObjectOfType<game::Observer>();
    if (!hub) return;
    watching_.push_back(hub->OnMoneyChanged.Add([this] { CountBalance(); }));
    watching_.push_back(hub->OnChestKeyReceived.Add([this] {
        AddNow("key", fmt::format("chest key ({} held)", game::PlayerProgress::ChestKeysCount()), 0, 0);
    }));
    watching_.push_back(hub->OnTreasureChestReceived.Add([this](int coins) {
        AddNow("treasure", fmt::format("treasure chest: {} coins to the level's reward", coins), 0, coins);
    }));
    std::vector<game::UpgradeButton*> upgrades;
    world.FindObjectsOfType(upgrades, true);
    for (game::UpgradeButton* upgrade : upgrades) {
        const game::UpgradeType type = upgrade->upgradeType;
        watching_.push_back(upgrade->OnUpgraded.Add([this, type] {
            // Covers a purchase the hub has not announced yet; if it has, this finds no change.
            CountBalance();
            // A purchase takes its coins in the same frame; a level from an ad takes none.
            const bool paid = lastChangeFrame_ == world_->time().frameCount() && lastChange_ < 0;
            AddNow("upgrade",
                   fmt::format("{} level {}{}", game::ToString(type),
                               game::GameConstants::GetUpgradeLevelOf(type), paid ? "" : " (for an ad)"),
                   paid ? -lastChange_ : 0, 0);
        }));
    }
    std::vector<game::RewardedChestsPanel*> chestScreens;
    world.FindObjectsOfType(chestScreens, true);
    for (game::RewardedChestsPanel* screen : chestScreens)
        watching_.push_back(screen->OnChestOpened.Add([this](const game::ChestRewardProgressionStep& row) {
            CountBalance();
            // Other reward rows are still listed, with 0 coins.
            const bool money = row.rewardType == game::ChestRewardType::Money;
            AddNow("chest",
                   money ? fmt::format("chest: {} coins", row.moneyReward) : "chest: a skin row (nothing)", 0,
                   money ? row.moneyReward : 0);
        }));
}

void PlayEvents::StopWatching() {
    watching_.clear();
    world_ = nullptr;
}

}  // namespace app
