#pragma once
// The device's unique identifier: a random UUID made on first use and kept in
// the preference store, so it stays the same across runs of the game (and
// changes only when the save is wiped).

#include <string>

#include "platform/prefs/preference_store.h"

namespace engine {

class DeviceIdentity {
public:
    /// Keeps the identifier under `key` in `store`, which must outlive this.
    DeviceIdentity(PreferenceStore& store, std::string key);

    /// The identifier, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lowercase.
    /// The first call reads it from the store, or makes and stores a new one
    /// when it is absent or not a UUID (that case is logged with the key).
    const std::string& UniqueIdentifier();

    /// True for the text form `UniqueIdentifier` gives (any UUID version).
    static bool IsUuid(std::string_view text);
    /// A fresh random (version 4) UUID.
    static std::string NewUuid();

private:
    PreferenceStore& store_;
    std::string key_;
    std::string identifier_;  // empty until first asked
};

}  // namespace engine
