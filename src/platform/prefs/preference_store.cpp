#include "platform/prefs/preference_store.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/save_quarantine.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace engine {
namespace {

// Only a plain file is ever moved aside: a path that names a folder or
// nothing at all is the caller's mistake, not a damaged save.
bool IsPlainFile(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

std::unique_ptr<PreferenceStore> KeepInMemory(const std::string& path, const std::string& reason) {
    Log::Error(
        fmt::format("preferences: cannot use the save '{}' ({}); this run keeps preferences in memory only",
                    path, reason));
    return PreferenceStore::InMemory();
}

// The save at `path` cannot be read: keep it for a look later and begin a new one.
std::unique_ptr<PreferenceStore> StartFresh(const std::string& path, const std::string& reason) {
    const QuarantineResult moved = MoveSaveAside(path);
    if (!moved.error.empty()) {
        return KeepInMemory(path, fmt::format("{}; moving it aside failed: {}", reason, moved.error));
    }
    Log::Error(fmt::format(
        "preferences: the save '{}' is unreadable ({}); moved it to '{}' and started a fresh save", path,
        reason, moved.movedTo));
    auto fresh = SqlitePreferenceStore::Open(path);
    if (fresh.store) return std::move(fresh.store);
    return KeepInMemory(path, fresh.reason);
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
    return std::make_unique<MemoryPreferenceStore>();
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::string& path) {
    auto opened = SqlitePreferenceStore::Open(path);
    if (opened.store) return std::move(opened.store);
    if (opened.failure == SqlitePreferenceStore::OpenFailure::Unavailable || !IsPlainFile(path)) {
        return KeepInMemory(path, opened.reason);
    }
    return StartFresh(path, opened.reason);
}

}  // namespace engine
