/*
 * Gathers one comparable picture of a running session by emptying the caller's snapshot, then
 * adding the world, the save, the hub's flags and the coin balance under fixed names.
 */
#include "app/game_state.h"

#include "app/play_session.h"
#include "core/observer.h"
#include "progression/player_wallet.h"

namespace app {

void TakeGameState(PlaySession& session, const engine::PreferenceStore& save, engine::StateSnapshot& state) {
    state.Clear();
    state.AddWorld(session.world());
    state.AddPreferences(save);
    // A scene without a hub adds no hub values at all, rather than false ones.
    if (const game::Observer* hub = session.hub()) {
        state.AddValue("hub.IsGameLaunched", hub->IsGameLaunched);
        state.AddValue("hub.IsPlayerKilled", hub->IsPlayerKilled);
        state.AddValue("hub.IsGamePaused", hub->IsGamePaused);
        state.AddValue("hub.IsPlayerInSlowMo", hub->IsPlayerInSlowMo);
    }
    state.AddValue("wallet", game::PlayerWallet::GetCurrentMoney());
}

}  // namespace app
