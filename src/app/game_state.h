#pragma once
// What of a running game a replay compares after a frame: the scenes and the
// transforms of their active objects, every key of the save, the flags of the
// level's hub and the wallet's balance.

#include "platform/prefs/preference_store.h"
#include "platform/replay/state_snapshot.h"

namespace app {

class PlaySession;

/// Fills `state` (emptied first) from `session` and its save `save`.
void TakeGameState(PlaySession& session, const engine::PreferenceStore& save, engine::StateSnapshot& state);

}  // namespace app
