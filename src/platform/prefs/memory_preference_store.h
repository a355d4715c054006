#pragma once
// A preference store without a file: tests, and the fallback when no save can
// be opened or created. Its values last as long as the object.

#include "platform/prefs/preference_cache.h"

namespace engine {

class MemoryPreferenceStore final : public PreferenceCache {
public:
    /// Nothing to write: the values are kept, the change list is emptied.
    void Commit() override { ForgetChanges(); }
    /// No log to fold back.
    void Checkpoint() override {}
};

}  // namespace engine
