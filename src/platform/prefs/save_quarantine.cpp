#include "platform/prefs/save_quarantine.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The SQLite companions that belong to a save and must travel with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm"};
// Tries of a free name before giving up (many corrupt saves in one second).
constexpr int kMaxNameTries = 100;

bool Exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// A name for the quarantined save that no file holds yet (its companions included).
std::string FreeQuarantineName(const std::string& path) {
    const std::string base = fmt::format("{}.corrupt-{}", path, static_cast<long long>(std::time(nullptr)));
    for (int attempt = 1; attempt <= kMaxNameTries; ++attempt) {
        std::string name = attempt == 1 ? base : fmt::format("{}-{}", base, attempt);
        if (!Exists(name) && !Exists(name + "-wal")) return name;
    }
    return {};
}

std::string Rename(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::rename(from, to, error);
    return error ? fmt::format("cannot rename '{}' to '{}': {}", from, to, error.message()) : std::string();
}

}  // namespace

QuarantineResult MoveSaveAside(const std::string& path) {
    const std::string target = FreeQuarantineName(path);
    if (target.empty()) return {{}, fmt::format("no free name beside '{}'", path)};
    if (std::string error = Rename(path, target); !error.empty()) return {{}, error};
    for (const char* suffix : kCompanionSuffixes) {
        const std::string companion = path + suffix;
        if (!Exists(companion)) continue;
        if (std::string error = Rename(companion, target + suffix); !error.empty()) return {target, error};
    }
    return {target, {}};
}

}  // namespace engine
