#pragma once
// One input of the content fuzz target, and the same load for the tests that
// keep every input that once broke it: a scene file and a template file in
// one byte string, split at the first "\n#template\n" (never valid JSON
// outside a string, so seeds made of real files split where they were joined).
//
// The scene is "scenes/Fuzz.json", the only scene of the build list; every
// template name reads the template part, so one input can chain and loop
// templates; assets come from the shipped content folder. Both files are
// parsed, validated and built into the world's objects (the template as
// the inactive copy source a run keeps, the scene as a run would load it); the result must be a
// built scene or errors, never a crash.

#include <memory>
#include <string>
#include <string_view>

#include "app/game_content.h"
#include "platform/content/content.h"

namespace fuzz {

class FuzzContentFiles final : public engine::ContentFiles {
public:
    FuzzContentFiles(std::string_view input, std::string assetRoot) : assets_(std::move(assetRoot)) {
        const std::size_t split = input.find(kSeparator);
        scene_ = std::string(input.substr(0, split));
        if (split != std::string_view::npos) template_ = std::string(input.substr(split + kSeparator.size()));
    }
    std::optional<std::string> Read(std::string_view path) const override {
        if (path == "build_list.json") return std::string(R"({"scenes": ["Fuzz"]})");
        if (path == "scenes/Fuzz.json") return scene_;
        if (path.starts_with("templates/")) return template_;
        if (path.starts_with("assets/")) return assets_.Read(path);
        return std::nullopt;
    }
    std::vector<std::string> List(std::string_view folder) const override {
        if (folder == "scenes") return {"scenes/Fuzz.json"};
        if (folder == "templates" && template_) return {"templates/Fuzz.json"};
        return {};
    }
    std::string DisplayName(std::string_view path) const override { return std::string(path); }

    static constexpr std::string_view kSeparator = "\n#template\n";

private:
    std::string scene_;
    std::optional<std::string> template_;
    engine::FolderContentFiles assets_;
};

/// The registry of every content type of the game, made once.
inline const engine::TypeRegistry& GameRegistry() {
    static const auto registry = [] {
        auto made = std::make_unique<engine::TypeRegistry>();
        app::RegisterContentTypes(*made);
        return made;
    }();
    return *registry;
}

/// Loads `input` as described above into a fresh world; returns the errors found.
inline engine::ContentErrors LoadContentInput(std::string_view input, const std::string& assetRoot,
                                              engine::ContentLimits limits = {}) {
    FuzzContentFiles files(input, assetRoot);
    engine::World world;
    engine::ContentErrors errors;
    engine::Content content(world, GameRegistry(), files, limits);
    content.ValidateAll(errors);
    return errors;
}

}  // namespace fuzz
