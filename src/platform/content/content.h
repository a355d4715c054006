#pragma once
// The game's content: scenes, templates and assets read from JSON files.
//
//   build_list.json        {"scenes": ["Startup", "Level1", ...]}: build positions in order
//   scenes/NAME.json       {"objects": [OBJECT, ...]}
//   templates/NAME.json    OBJECT: a hierarchy to copy ("template": "enemies/Swordsman")
//   assets/NAME.json       {"type": "RecordType", FIELD: VALUE, ...}: data shared by scenes
//
// OBJECT is {"name", "tag", "layer", "active", "position", "rotation" (Euler
// degrees), "scale", "components": [{"type": "Enemy", "enabled": true,
// "movementSpeed": 6}], "children": [OBJECT]}. An object with "template" is a
// copy of that template; its keys override the template root's, its
// components override the root's components of the same type (the n-th of a
// type matches the n-th), and "overrides": {"Body/Head": OBJECT} overrides a
// descendant. Object paths start at the scene's roots; inside a template
// they start below the template's root ("." is the root itself).
//
// Loading a file either builds all of it or nothing: every error is collected
// with its file and JSON pointer, and a broken scene is thrown away whole.
//
// No file can crash the loader or make it take more than linear time and
// memory: arrays and objects nest at most `ContentLimits::maxDepth` deep in a
// file, object hierarchies and chains of templates at most as deep, and what
// templates expand to is capped (see ContentLimits).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/content/content_error.h"
#include "platform/content/content_files.h"
#include "platform/content/strict_json.h"
#include "platform/content/type_registry.h"
#include "platform/scene/world.h"

namespace engine {

/// Bounds on what a content file may ask of the loader. They lie far above what
/// a level needs (the deepest shipped file nests 17 deep) and keep every walk
/// over a document and a hierarchy well inside the stack.
struct ContentLimits {
    /// Arrays and objects nest at most this deep in one file; object hierarchies
    /// (templates expanded) and chains of templates at most this deep too.
    int maxDepth = 128;
    /// Bytes of content text one scene or template may expand to, counting each
    /// template file once per copy: caps templates that copy templates many times over.
    std::size_t maxExpandedBytes = std::size_t(256) << 20;
};

/// Called after each file `ValidateAll` checks: files done, files in all, the file.
using ValidationProgress = std::function<void(std::size_t done, std::size_t total, std::string_view file)>;

class Content final : public ContentResolver {
public:
    /// `world`, `registry` and `files` must outlive the content.
    Content(World& world, const TypeRegistry& registry, const ContentFiles& files, ContentLimits limits = {});
    ~Content() override;

    /// Adds every scene of "build_list.json" to the world's build list, in order.
    /// Errors are logged; false when the list is broken (nothing is added then).
    bool AddBuildList();
    /// A scene builder for the build list: builds "scenes/NAME.json" and logs its errors.
    SceneBuilder BuilderFor(std::string name);
    /// Builds the objects of "scenes/NAME.json" into `scene`; false (with `errors`) on any fault.
    bool BuildScene(std::string_view name, Scene& scene, ContentErrors& errors);

    /// The hierarchy of template `name`, kept inactive to be copied (pools, spawners);
    /// read on first use. Null with the errors logged when it is broken.
    GameObject* Template(std::string_view name);
    /// The asset `name`, read on first use and shared afterwards; null with the errors logged.
    template <class T>
    std::shared_ptr<T> Asset(std::string_view name) {
        ContentErrors errors;
        auto asset = FindAsset(name, typeid(T), "(code)", "", errors);
        errors.LogAll();
        return std::static_pointer_cast<T>(asset);
    }

    /// Checks every content file without activating anything; adds what is wrong to `errors`.
    /// A run of the game calls it before the first scene, so broken content stops it at once.
    void ValidateAll(ContentErrors& errors, const ValidationProgress& progress = {});
    /// Checks one file, by its path relative to the content root.
    void ValidateFile(std::string_view path, ContentErrors& errors);
    /// Every file read so far, as errors name them, in the order first read.
    const std::vector<std::string>& filesRead() const { return filesRead_; }

    /// Scene names of "build_list.json" in build order; errors go to `errors`.
    std::vector<std::string> ReadBuildList(ContentErrors& errors) const;

    std::shared_ptr<void> FindAsset(std::string_view name, std::type_index type, std::string_view file,
                                    std::string_view pointer, ContentErrors& errors) override;
    GameObject* FindTemplate(std::string_view name, std::string_view file, std::string_view pointer,
                             ContentErrors& errors) override;

    const TypeRegistry& registry() const { return registry_; }
    const ContentLimits& limits() const { return limits_; }
    const ContentFiles& files() const { return files_; }

    /// The parsed text of `path`, or none with an error ("missing", or where the JSON is broken);
    /// with `streamed`, the elements of that array are handed over as they are read.
    std::optional<nlohmann::json> Parse(std::string_view path, ContentErrors& errors,
                                        const StreamedArray* streamed = nullptr) const;

private:
    friend class ContentBuild;
    struct LoadedAsset {
        std::shared_ptr<void> value;
        const TypeInfo* type = nullptr;
    };
    struct TemplateDocument {
        nlohmann::json document;
        std::size_t bytes = 0;  ///< length of the file's text
    };
    /// Cached parsed template; null with an error when missing or broken.
    const TemplateDocument* FindTemplateDocument(std::string_view name, std::string_view file,
                                                 std::string_view pointer, ContentErrors& errors);
    /// False, with an error at `file` and `pointer`, when template `name` is already on
    /// the way here (the error names the whole chain) or the chain is too long.
    bool EnterTemplate(std::string_view name, std::string_view file, std::string_view pointer,
                       ContentErrors& errors);
    void LeaveTemplate() { templateChain_.pop_back(); }

    World& world_;
    const TypeRegistry& registry_;
    const ContentFiles& files_;
    ContentLimits limits_;
    std::map<std::string, TemplateDocument, std::less<>> templateDocuments_;
    std::map<std::string, Handle<GameObject>, std::less<>> templates_;
    std::map<std::string, LoadedAsset, std::less<>> assets_;
    std::set<std::string, std::less<>> assetsLoading_;  // to report cycles
    std::vector<std::string> templateChain_;            // templates being expanded or built, outermost first
    mutable std::vector<std::string> filesRead_;
    mutable std::set<std::string, std::less<>> filesSeen_;
};

}  // namespace engine
