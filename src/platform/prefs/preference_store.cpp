#include "platform/prefs/preference_store.h"

#include <bit>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/save_lock.h"
#include "platform/prefs/save_quarantine.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Access = SqlitePreferenceStore::Access;

// Only a plain file (or nothing yet) can be a save: a folder or a device is
// the caller's mistake, never a damaged save, and is never moved aside.
bool CanHoldASave(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular;
}

bool IsPlainFile(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

OpenedSave KeepInMemory(const std::string& path, const std::string& reason) {
    Log::Error(
        fmt::format("preferences: cannot use the save '{}' ({}); this run keeps preferences in memory only",
                    path, reason));
    return {PreferenceStore::InMemory(), SaveAccess::MemoryOnly};
}

OpenedSave Opened(std::unique_ptr<SqlitePreferenceStore> store, const std::string& path) {
    if (!store->readOnly()) return {std::move(store), SaveAccess::Writable};
    Log::Error(fmt::format(
        "preferences: the save '{}' can only be read; this run goes on from it but saves nothing", path));
    return {std::move(store), SaveAccess::ReadOnly};
}

// The save at `path` cannot be read: keep it for a look later and begin a new one.
OpenedSave StartFresh(const std::string& path, SaveLock& lock, const std::string& reason) {
    const QuarantineResult moved = MoveSaveAside(path);
    if (!moved.error.empty()) {
        return KeepInMemory(path, fmt::format("{}; moving it aside failed: {}", reason, moved.error));
    }
    Log::Error(fmt::format(
        "preferences: the save '{}' is unreadable ({}); moved it to '{}' and started a fresh save", path,
        reason, moved.movedTo));
    auto fresh = SqlitePreferenceStore::Open(path, lock);
    if (fresh.store) return Opened(std::move(fresh.store), path);
    return KeepInMemory(path, fresh.reason);
}

// A save we may not write (a read-only folder, a file that refuses writes): read it alone.
OpenedSave ReadOnly(const std::string& path, SaveLock& lock, const std::string& reason) {
    if (!IsPlainFile(path)) return KeepInMemory(path, reason);
    auto opened = SqlitePreferenceStore::Open(path, lock, Access::ReadOnly);
    if (opened.store) return Opened(std::move(opened.store), path);
    const std::string both = fmt::format("{}; reading it alone failed too: {}", reason, opened.reason);
    // Beside a lock we hold the folder takes new files: a save that can be
    // neither written nor read there is damaged, and is moved aside like one.
    if (lock.state() == SaveLock::State::Held) return StartFresh(path, lock, both);
    return KeepInMemory(path, both);
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
    return std::make_unique<MemoryPreferenceStore>();
}

OpenedSave PreferenceStore::Open(const std::string& path) {
    if (!CanHoldASave(path)) return KeepInMemory(path, "it is not a plain file");
    // Before anything reads the file: a save in use is neither read nor judged.
    SaveLock lock = SaveLock::Take(path);
    if (lock.state() == SaveLock::State::InUse) {
        Log::Error(fmt::format("preferences: the save '{}' is in use by another game (its lock '{}' is {})",
                               path, lock.path(), lock.reason()));
        return {InMemory(), SaveAccess::InUse};
    }
    // Without a lock file (a read-only folder) nothing can be written there
    // either, so no two games can overwrite each other's progress.
    auto opened = SqlitePreferenceStore::Open(path, lock);
    if (opened.store) return Opened(std::move(opened.store), path);
    if (opened.failure == SqlitePreferenceStore::OpenFailure::Unavailable)
        return ReadOnly(path, lock, opened.reason);
    return StartFresh(path, lock, opened.reason);
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::string& path) {
    return Open(path).store;
}

PreferenceKind PreferenceStore::KindOf(std::string_view key) const {
    // Two different fallbacks tell a held value from the fallback itself.
    if (!HasKey(key)) return PreferenceKind::None;
    if (GetInt(key, 0) == GetInt(key, 1)) return PreferenceKind::Int;
    if (std::bit_cast<std::uint32_t>(GetFloat(key, 0.0f)) ==
        std::bit_cast<std::uint32_t>(GetFloat(key, 1.0f)))
        return PreferenceKind::Float;
    return PreferenceKind::String;
}

}  // namespace engine
