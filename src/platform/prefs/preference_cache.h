#pragma once
// The values of a preference store as they stand in memory, with the list of
// keys changed since the last commit. Both stores read and write here; they
// differ only in what `Commit` does with the changes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace engine {

class PreferenceCache : public PreferenceStore {
public:
    int GetInt(std::string_view key, int fallback) const final;
    float GetFloat(std::string_view key, float fallback) const final;
    std::string GetString(std::string_view key, std::string_view fallback) const final;
    void SetInt(std::string_view key, int value) final;
    void SetFloat(std::string_view key, float value) final;
    void SetString(std::string_view key, std::string_view value) final;
    bool HasKey(std::string_view key) const final;
    PreferenceKind KindOf(std::string_view key) const final;
    void DeleteKey(std::string_view key) final;
    void DeleteAll() final;
    void ReserveKeys(std::span<const std::string_view> keys) final;
    bool ForEachValue(const ValueVisitor& visit) const final;

protected:
    struct Entry {
        PreferenceValue value;
        bool changed = false;  ///< listed in `changes_`
    };
    // Hashes a string and a string_view alike, so a lookup by view allocates nothing.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
    /// A changed key and its value (a deleted key holds `std::monostate`).
    using Change = EntryMap::value_type;

    /// Puts a value read from the save, without counting it as a change.
    void Load(std::string key, PreferenceValue value);
    /// Keys changed since the last commit, in the order they first changed.
    /// Entries of a map are stable nodes, so these stay valid as keys are added.
    const std::vector<Change*>& Changes() const { return changes_; }
    /// True when `DeleteAll` ran since the last commit (wipe before writing `Changes`).
    bool ClearAllPending() const { return clearAllPending_; }
    bool HasChanges() const { return clearAllPending_ || !changes_.empty(); }
    /// The changes are in the save now: drops deleted keys and empties the list.
    void ForgetChanges();

private:
    const PreferenceValue* Find(std::string_view key) const;
    Change& FindOrAdd(std::string_view key);
    void MarkChanged(Change& change);

    EntryMap entries_;
    std::vector<Change*> changes_;  // kept across commits: its capacity is reused
    bool clearAllPending_ = false;
};

}  // namespace engine
