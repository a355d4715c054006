// Any bytes at all as a save file: opening them never crashes, whatever the
// store reads comes back as it was read, and what it writes back is found
// again when the save is opened next.
//
// Each input becomes the save in a private folder; the store opens it (moving
// it aside if it is damaged), every key is read in each kind, every value is
// changed and committed, and a second opening must find the changes. A sound
// file that refuses writes must be opened read-only and say it saved nothing.

#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

// Memory-backed when the system has it: every input syncs the save a few
// times, which on a disk held the target near 100 inputs a second and in
// memory near 550.
fs::path FastTemporaryFolder() {
    std::error_code error;
    if (fs::is_directory("/dev/shm", error)) return "/dev/shm";
    return fs::temp_directory_path();
}

void RemoveFolder();

// The folder of this fuzzing process, made once, removed at exit; emptied before each input.
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (FastTemporaryFolder() / "save-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        engine::Log::SetStderrEnabled(false);  // damaged saves are logged by design
        return fs::path(pattern);
    }();
    // Registered once the folder stands, so it runs before the folder's own destructor.
    [[maybe_unused]] static const bool removedAtExit = std::atexit(RemoveFolder) == 0;
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
}

void Empty(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

// The keys in the file as SQLite lists them; the store may have dropped some
// (values beyond 32 bits, blobs) or started fresh after moving the file aside.
std::set<std::string> KeysInFile(const std::string& path) {
    std::set<std::string> keys;
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(database, "SELECT key FROM preferences", -1, &select, nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
                if (text) keys.emplace(text, std::size_t(sqlite3_column_bytes(select, 0)));
            }
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(database);
    return keys;
}

void Require(bool holds) {
    if (!holds) __builtin_trap();
}

struct Written {
    std::string key;
    engine::PreferenceKind kind;
    int asInt;
    float asFloat;
    std::string asString;
};

// Reads `key` in every kind and changes its value; returns what was written.
Written ReadAndChange(engine::PreferenceStore& store, const std::string& key) {
    Written written{key, store.KindOf(key), 0, 0, {}};
    const int asInt = store.GetInt(key, -1);
    const float asFloat = store.GetFloat(key, -1);
    const std::string asString = store.GetString(key, "absent");
    switch (written.kind) {
        case engine::PreferenceKind::None:
            Require(asInt == -1 && asFloat == -1 && asString == "absent");
            break;
        case engine::PreferenceKind::Int:
            Require(asFloat == -1 && asString == "absent");
            written.asInt = asInt == 2147483647 ? 0 : asInt + 1;
            store.SetInt(key, written.asInt);
            break;
        case engine::PreferenceKind::Float:
            Require(asInt == -1 && asString == "absent");
            written.asFloat = asFloat == 0.5f ? 0.25f : 0.5f;
            store.SetFloat(key, written.asFloat);
            break;
        case engine::PreferenceKind::String:
            Require(asInt == -1 && asFloat == -1);
            written.asString = asString + "+";
            store.SetString(key, written.asString);
            break;
    }
    return written;
}

bool FoundAgain(const engine::PreferenceStore& store, const Written& written) {
    if (store.KindOf(written.key) != written.kind) return false;
    switch (written.kind) {
        case engine::PreferenceKind::None:
            return true;
        case engine::PreferenceKind::Int:
            return store.GetInt(written.key) == written.asInt;
        case engine::PreferenceKind::Float:
            return store.GetFloat(written.key) == written.asFloat;
        case engine::PreferenceKind::String:
            return store.GetString(written.key) == written.asString;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& folder = Folder();
    Empty(folder);
    const std::string path = (folder / "save.db").string();
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    std::vector<Written> written;
    {
        engine::OpenedSave opened = engine::PreferenceStore::Open(path);
        if (opened.access == engine::SaveAccess::ReadOnly) {  // a sound file whose header refuses writes
            opened.store->SetInt("FuzzProbe", int(size));
            opened.store->Commit();
            Require(!opened.store->AllChangesSaved());
            return 0;
        }
        Require(opened.access == engine::SaveAccess::Writable);  // damaged or not, a writable folder works
        for (const std::string& key : KeysInFile(path)) written.push_back(ReadAndChange(*opened.store, key));
        opened.store->SetInt("FuzzProbe", int(size));
        opened.store->Commit();
        Require(opened.store->AllChangesSaved());
    }
    engine::OpenedSave reopened = engine::PreferenceStore::Open(path);
    Require(reopened.access == engine::SaveAccess::Writable);
    Require(reopened.store->GetInt("FuzzProbe", -1) == int(size));
    for (const Written& value : written) Require(FoundAgain(*reopened.store, value));
    return 0;
}
