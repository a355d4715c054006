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
//
// One process at a time uses a save file: `Open` turns a second one away
// (see save_lock.h).

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// A stored value; `std::monostate` marks a key deleted since the last commit.
using PreferenceValue = std::variant<std::monostate, int, float, std::string>;

class PreferenceStore;

/// What kind of value a key holds.
enum class PreferenceKind { None, Int, Float, String };

/// How a save came to be open, for a program that must tell its user.
enum class SaveAccess {
    Writable,    ///< the file is ours until the store goes (possibly a fresh one after a damaged save)
    ReadOnly,    ///< the saved values are read, but no change can reach the file
    MemoryOnly,  ///< no file could be used: nothing is read and nothing will be saved
    InUse,       ///< another process has the save open; the store in hand is empty and in memory
};

/// The store `PreferenceStore::Open` hands out, and how it got it.
struct OpenedSave {
    std::unique_ptr<PreferenceStore> store;  ///< never null
    SaveAccess access = SaveAccess::MemoryOnly;
};

class PreferenceStore {
public:
    /// A store that lives in memory only (tests, or a save that cannot be opened).
    static std::unique_ptr<PreferenceStore> InMemory();
    /// Opens (or creates) the save at `path` and holds its lock while the
    /// store lives. A save another process holds is left alone: an error is
    /// logged and an in-memory store comes back (`InUse`). A file that is no
    /// database or fails its integrity check is renamed to
    /// `<path>.corrupt-<time>`, one error line is logged, and an empty store
    /// on a fresh file is returned. A sound save that cannot be written (a
    /// read-only file or folder) is read and never moved aside (`ReadOnly`).
    /// When no file can be used at all (a folder, a device, no fresh file can
    /// be made) the error is logged and an in-memory store is returned.
    /// Never throws.
    static OpenedSave Open(const std::string& path);
    /// `Open(path).store`, for callers to whom how it opened does not matter.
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
    /// The kind of value under `key`; `None` when absent. Allocates nothing in the stores here.
    virtual PreferenceKind KindOf(std::string_view key) const;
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
    /// True when every change made so far is in the save file: after a commit
    /// that worked. Always false for a store that keeps its values in memory only.
    virtual bool AllChangesSaved() const { return false; }
};

}  // namespace engine
