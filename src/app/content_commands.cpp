#include "app/content_commands.h"

#include <fmt/core.h>
#include <filesystem>

#include "app/game_content.h"
#include "platform/content/content.h"
#include "platform/content/content_schema.h"
#include "platform/log/log.h"

namespace app {

namespace {

/// `path` relative to the content root, or empty when it lies outside it.
std::string RelativeToRoot(const std::filesystem::path& root, const std::string& path) {
    std::error_code error;
    const auto absoluteRoot = std::filesystem::weakly_canonical(root, error);
    const auto absolutePath = std::filesystem::weakly_canonical(path, error);
    const auto relative = absolutePath.lexically_relative(absoluteRoot);
    if (relative.empty() || relative.native().starts_with("..")) return {};
    return relative.generic_string();
}

}  // namespace

int RunValidate(const std::string& contentRoot, const std::vector<std::string>& paths) {
    engine::TypeRegistry registry;
    RegisterContentTypes(registry);
    engine::FolderContentFiles files(contentRoot);
    engine::World world;
    engine::Content content(world, registry, files);
    engine::ContentErrors errors;
    // Building scenes logs their failure too; the errors below say everything.
    engine::Log::SetStderrEnabled(false);
    if (paths.empty()) {
        content.ValidateAll(errors);
    } else {
        for (const std::string& path : paths) {
            const std::string relative = RelativeToRoot(files.root(), path);
            if (relative.empty())
                errors.Add(path, "", fmt::format("not under the content folder {}", contentRoot));
            else
                content.ValidateFile(relative, errors);
        }
    }
    engine::Log::SetStderrEnabled(true);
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
