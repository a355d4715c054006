#pragma once
// The durable key-value store that holds all saved progress.
//
// Reads and writes go to memory at once; the changed keys reach the database
// in one transaction when `Commit` runs at the end of the frame, so a crash
// loses at most the current frame and never leaves a half-written save.
//
// Each key holds one value of one kind: a 32-bit int, a float or a string.
// Setting a key replaces its value and its kind. Reading a key as another
// kind than it holds returns the fallback, as does reading an absent key
// (`GetString` of an int key gives the fallback, not the number as text).
// Main thread only.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// A stored value; `std::monostate` marks a key deleted since the last commit.
using PreferenceValue = std::variant<std::monostate, int, float, std::string>;

class PreferenceStore {
public:
    /// A store that lives in memory only (tests, or a save that cannot be opened).
    static std::unique_ptr<PreferenceStore> InMemory();
    /// Opens (or creates) the save at `path`. A file that cannot be opened or
    /// fails its integrity check is renamed to `<path>.corrupt-<time>`, one
    /// error line is logged, and an empty store on a fresh file is returned.
    /// When not even a fresh file can be made, the error is logged and an
    /// in-memory store is returned. Never null, never throws.
    static std::unique_ptr<PreferenceStore> OpenFile(const std::string& path);

    /// A file store commits what is still pending when destroyed (clean exit).
    virtual ~PreferenceStore() = default;

    /// The int under `key`; `fallback` when absent or not an int.
    virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
    /// The float under `key`; `fallback` when absent or not a float (an int key too).
    virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
    /// The string under `key`; `fallback` when absent or not a string.
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    /// Stores `value` under `key` in memory now; reaches the file at the next `Commit`.
    /// Allocates nothing once the key exists (a string value: once its capacity suffices).
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    /// True when `key` holds a value of any kind.
    virtual bool HasKey(std::string_view key) const = 0;
    /// Removes `key` (no-op when absent); reaches the file at the next `Commit`.
    virtual void DeleteKey(std::string_view key) = 0;
    /// Removes every key; reaches the file at the next `Commit`.
    virtual void DeleteAll() = 0;
    /// Makes room for `keys` before they are first written, so that first
    /// write allocates nothing either (a skin unlocked at a level's win).
    /// Stores nothing and changes no key; a store may ignore it.
    virtual void ReserveKeys(std::span<const std::string_view> keys) { (void)keys; }
    /// Calls `visit` once for every key that holds a value, in no set order
    /// (a replay's snapshot of the save, the state hash). False, having
    /// called nothing, when the store cannot list its keys.
    using ValueVisitor = std::function<void(std::string_view key, const PreferenceValue& value)>;
    virtual bool ForEachValue(const ValueVisitor& visit) const {
        (void)visit;
        return false;
    }

    /// Writes every change since the last commit in one transaction
    /// (the end-of-frame write-back; a clean exit calls it too). Touches
    /// the file not at all when nothing changed.
    virtual void Commit() = 0;
    /// Folds the write-ahead log back into the save file. Costs a few
    /// milliseconds: call it at a quiet moment such as a scene load (opening
    /// a file does it too). No-op for the in-memory store.
    virtual void Checkpoint() = 0;
};

}  // namespace engine
