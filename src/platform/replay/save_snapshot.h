#pragma once
// The save as a list of keys and values: taken when a recorded run begins,
// and put back into a store in memory when the run is replayed, so the
// replay starts from the very same progress and never touches a save file.

#include <memory>
#include <optional>
#include <vector>

#include "platform/prefs/preference_store.h"
#include "platform/replay/replay_data.h"

namespace engine {

/// Every key of `store` with its value, sorted by key; none when the store cannot list its keys.
std::optional<std::vector<SavedValue>> TakeSaveSnapshot(const PreferenceStore& store);

/// A store in memory that holds exactly `save`, with nothing left to commit.
std::unique_ptr<PreferenceStore> RestoreSaveSnapshot(const std::vector<SavedValue>& save);

}  // namespace engine
