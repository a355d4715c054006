/*
 * Reads and rewrites the stored coin balance, and tells the displays through the `Observer` when a
 * payment or charge changes it.
 */
#include "progression/player_wallet.h"

#include "core/observer.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

int PlayerWallet::GetCurrentMoney() { return GameConstants::StoredMoney.Read(); }

void PlayerWallet::Store(int balance) { Prefs::Store().SetInt(GameConstants::PrefsMoney, balance); }

void PlayerWallet::AnnounceBalance() {
    if (Observer* hub = Observer::Instance()) hub->OnMoneyChanged.Raise();
}

void PlayerWallet::IncreaseMoney(int value) {
    Store(GetCurrentMoney() + value);
    // Raised after the write, so listeners reading `GetCurrentMoney` get the new balance.
    AnnounceBalance();
}

void PlayerWallet::DecreaseMoney(int value) {
    Store(GetCurrentMoney() - value);
    AnnounceBalance();
}

void PlayerWallet::Add1000Money() { Store(GetCurrentMoney() + 1000); }

void PlayerWallet::ResetMoney() { Store(0); }

void PlayerWallet::Start() { AnnounceBalance(); }

}  // namespace game
