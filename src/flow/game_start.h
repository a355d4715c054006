#pragma once
// The program's entry into the game: the save game code will use, and the
// start-up scene (build position 0) opened at once. Its `Preloader` counts
// the launch and brings up the stored level.

#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"

namespace game {

/// Makes `store` the game's save (it must outlive every later frame) and builds the first
/// scene of the world's build list now. False, with the reason logged, when it cannot be built.
bool StartGame(engine::World& world, engine::PreferenceStore& store);

}  // namespace game
