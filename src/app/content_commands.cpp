/*
 * Checks content files by loading them through the engine's own content code into a world made for
 * that purpose, and prints the JSON Schema of the same registered types. The check gathers its
 * errors first and prints them together at the end. Its report goes to stdout, while progress goes
 * to stderr, so the report can be redirected without it.
 */
#include "app/content_commands.h"

#include <fmt/core.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/game_content.h"
#include "platform/content/content.h"
#include "platform/content/content_schema.h"
#include "platform/log/log.h"

namespace app {

namespace {

/// `path` relative to the content root, or empty when it lies outside it.
std::string RelativeToRoot(const std::filesystem::path& root, const std::string& path) {
    // A relative `path` counts from the working directory, not from the root. weakly_canonical
    // resolves links and ".." but accepts a file that doesn't exist, so a missing file can still
    // get its relative name.
    std::error_code error;
    const auto absoluteRoot = std::filesystem::weakly_canonical(root, error);
    const auto absolutePath = std::filesystem::weakly_canonical(path, error);
    const auto relative = absolutePath.lexically_relative(absoluteRoot);
    if (relative.empty() || relative.native().starts_with("..")) return {};
    return relative.generic_string();
}

/// Progress on a terminal for a check that runs longer than a second; silent otherwise.
class ValidationMeter {
public:
    ValidationMeter() : terminal_(isatty(STDERR_FILENO) != 0), started_(std::chrono::steady_clock::now()) {}
    void Show(std::size_t done, std::size_t total) {
        if (!terminal_ || std::chrono::steady_clock::now() - started_ < std::chrono::seconds(1)) return;
        // The carriage return goes back to the start of the line, so each count overwrites the one
        // before.
        fmt::print(stderr, "\rvalidating: {} of {} files", done, total);
        std::fflush(stderr);
        shown_ = true;
    }
    void Clear() {
        // Erases the line. Skipped when nothing was shown, which keeps escape codes out of
        // redirected output.
        if (shown_) fmt::print(stderr, "\r\033[K");
    }

private:
    bool terminal_;
    std::chrono::steady_clock::time_point started_;
    bool shown_ = false;
};

/// Which files the check read: every one when it checked them all, else each by name.
void PrintChecked(const std::vector<std::string>& files, bool all) {
    if (all) {
        fmt::print("checked {} file{}\n", files.size(), files.size() == 1 ? "" : "s");
        return;
    }
    for (const std::string& file : files) fmt::print("checked {}\n", file);
}

}  // namespace

int RunValidate(const std::string& contentRoot, const std::vector<std::string>& paths) {
    engine::TypeRegistry registry;
    RegisterContentTypes(registry);
    engine::FolderContentFiles files(contentRoot);
    engine::World world;
    engine::Content content(world, registry, files);
    engine::ContentErrors errors;
    // Logging is off from here until the check is done; a return added in between would have to
    // switch it on again.
    ValidationMeter meter;
    // Building scenes logs their failure too; the errors below say everything.
    engine::Log::SetStderrEnabled(false);
    if (paths.empty()) {
        content.ValidateAll(
            errors, [&](std::size_t done, std::size_t total, std::string_view) { meter.Show(done, total); });
    } else {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::string relative = RelativeToRoot(files.root(), paths[i]);
            if (relative.empty())
                errors.Add(paths[i], "", fmt::format("not under the content folder {}", contentRoot));
            else
                content.ValidateFile(relative, errors);
            // Counts refused paths as well, so the meter reaches the total.
            meter.Show(i + 1, paths.size());
        }
    }
    // Comes before the report, which would otherwise start on the same terminal line as the last
    // count.
    meter.Clear();
    engine::Log::SetStderrEnabled(true);
    PrintChecked(content.filesRead(), paths.empty());
    for (const engine::ContentError& error : errors.all()) fmt::print("{}\n", error.ToString());
    if (!errors.empty()) {
        fmt::print("{} error{} in the content under {}\n", errors.size(), errors.size() == 1 ? "" : "s",
                   contentRoot);
        return 1;
    }
    fmt::print("content under {} is sound\n", contentRoot);
    return 0;
}

int RunSchema() {
    engine::TypeRegistry registry;
    RegisterContentTypes(registry);
    fmt::print("{}\n", engine::ContentSchema(registry).dump(2));
    return 0;
}

}  // namespace app
