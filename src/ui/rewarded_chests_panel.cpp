/*
 * Runs the chest screen from the check at level start to its closing. Tapped chests lead to
 * UpdateChests, which opens one while a key is held and then looks at the key count again. At zero
 * keys it either offers more through the shared countdown panel or, once the extra keys were
 * granted, closes after a delay. The ad's answer comes back through GetNextKeys or Close. Key
 * changes are announced on the Observer hub, while the counts are read from PlayerProgress.
 */
#include "ui/rewarded_chests_panel.h"

#include <fmt/core.h>

#include "core/observer.h"
#include "core/useful_methods.h"
#include "platform/scene/game_object.h"
#include "progression/chest_reward_cycle.h"
#include "progression/player_progress.h"
#include "progression/player_wallet.h"
#include "services/ad_manager.h"
#include "ui/chest_button.h"
#include "ui/rewarded_panel.h"
#include "ui/shown.h"

namespace game {

// Copies just the scene references. The got-keys flag, the OnChestOpened listeners and the chest
// subscriptions start at their defaults; the subscriptions' handlers capture the source panel's
// `this`, so they would be of no use to a copy.
RewardedChestsPanel::RewardedChestsPanel(const RewardedChestsPanel& other)
    : engine::Component(other),
      container(other.container),
      rewardedPanel(other.rewardedPanel),
      chestButtons(other.chestButtons) {}

void RewardedChestsPanel::Awake() { TryShowPanel(); }

void RewardedChestsPanel::TryShowPanel() {
    const ADManager* ads = ADManager::Instance();
    // The panel stays as it is unless the key count equals the maximum exactly and an ad is ready,
    // since the later offer of more keys depends on one.
    if (!ads || !ads->IsRewardedReady() || PlayerProgress::ChestKeysCount() != PlayerProgress::MaxChestKeys)
        return;
    SetShown(container.Get(), true);
    // Drops the subscriptions of an earlier showing, so that one tap does not reach UpdateChests
    // twice.
    onChestClicked_.clear();
    for (const auto& handle : chestButtons)
        if (ChestButton* chest = handle.Get())
            onChestClicked_.push_back(
                chest->OnClicked.Add([this](ChestButton& tapped) { UpdateChests(tapped); }));
}

// A tap with no key held opens nothing but still goes on to the closing or offering step below.
void RewardedChestsPanel::UpdateChests(ChestButton& button) {
    if (PlayerProgress::ChestKeysCount() > 0) {
        HandleChestReward(button);
        if (Observer* hub = Observer::Instance()) hub->OnChestKeyUsed();
    }
    // The count is read afresh, after the hub has heard of the used key. If it went from 3 to 2
    // the screen waits for the next tap; if it went from 1 to 0 the code below decides how the
    // screen goes on.
    if (PlayerProgress::ChestKeysCount() > 0) return;
    if (alreadyGotNewKeys) {
        if (UsefulMethods* delays = UsefulMethods::Instance()) {
            const engine::Handle<RewardedChestsPanel> self(*this);
            // The delayed call holds a handle, as the panel may be gone by the time the delay
            // ends.
            delays->DelayedCall(kCloseDelay, [self] {
                if (RewardedChestsPanel* panel = self.Get()) panel->Close();
            });
        }
        return;
    }
    RewardedPanel* offer = rewardedPanel.Get();
    if (!offer) {
        Close();
        return;
    }
    offer->ShowPanel();
    // Taking the offer asks for the ad; turning it down, or letting it run out where that discards
    // it, closes the screen.
    offer->StartCount([this] { TryGetNextKeys(); }, [this] { Close(); });
}

void RewardedChestsPanel::HandleChestReward(ChestButton& button) {
    const PlayerProgress* progress = PlayerProgress::Instance();
    const ProgressionData* tables = progress ? progress->ProgressionData() : nullptr;
    // Progress, tables and row are checked in one chain, and a null at any link ends the method
    // before a chest opens or listeners are told.
    const ChestRewardProgressionStep* row = tables ? ChestRewardCycle::TakeNext(*tables) : nullptr;
    if (!row) return;
    // A skin row spends the key and the row but opens nothing: which skin it gives is not settled.
    if (row->rewardType == ChestRewardType::Money) {
        button.OpenChest(ChestRewardType::Money, fmt::format("{0}", row->moneyReward));
        PlayerWallet::IncreaseMoney(row->moneyReward);
    }
    OnChestOpened(*row);
}

void RewardedChestsPanel::TryGetNextKeys() {
    ADManager* ads = ADManager::Instance();
    if (!ads) {
        Close();
        return;
    }
    // The manager outlives the scene: the grant reaches this screen only while it exists.
    const engine::Handle<RewardedChestsPanel> self(*this);
    ads->onRewardedAdRewarded.AddForever([self] {
        if (RewardedChestsPanel* panel = self.Get()) panel->GetNextKeys();
    });
    ads->onRewardedAdFailedOrDiscarded.AddForever([self] {
        if (RewardedChestsPanel* panel = self.Get()) panel->Close();
    });
    ads->ShowRewardedAd(RewardedAdPlacement::RewardedChestsPanel_GetKeys);
}

void RewardedChestsPanel::GetNextKeys() {
    // This flag makes the next arrival at zero keys close the screen instead of making a second
    // offer. It is set before the keys are announced, so the hub's listeners already find it true.
    alreadyGotNewKeys = true;
    if (Observer* hub = Observer::Instance())
        for (int key = 0; key < kExtraKeys; ++key) hub->OnChestKeyReceived();
}

// Hides the container and nothing else: the chest subscriptions and the got-keys flag stay as they
// are.
void RewardedChestsPanel::Close() { SetShown(container.Get(), false); }

bool RewardedChestsPanel::IsOpen() const {
    const engine::GameObject* screen = container.Get();
    // A missing container counts as closed.
    return screen && screen->activeInHierarchy();
}

}  // namespace game
