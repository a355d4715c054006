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

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/content/content_error.h"
#include "platform/content/content_files.h"
#include "platform/content/type_registry.h"
#include "platform/scene/world.h"

namespace engine {

class Content final : public ContentResolver {
public:
    /// `world`, `registry` and `files` must outlive the content.
    Content(World& world, const TypeRegistry& registry, const ContentFiles& files);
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
    void ValidateAll(ContentErrors& errors);
    /// Checks one file, by its path relative to the content root.
    void ValidateFile(std::string_view path, ContentErrors& errors);

    /// Scene names of "build_list.json" in build order; errors go to `errors`.
    std::vector<std::string> ReadBuildList(ContentErrors& errors) const;

    std::shared_ptr<void> FindAsset(std::string_view name, std::type_index type, std::string_view file,
                                    std::string_view pointer, ContentErrors& errors) override;
    GameObject* FindTemplate(std::string_view name, std::string_view file, std::string_view pointer,
                             ContentErrors& errors) override;

    const TypeRegistry& registry() const { return registry_; }
    const ContentFiles& files() const { return files_; }

    /// The parsed text of `path`, or none with an error ("missing", or where the JSON is broken).
    std::optional<nlohmann::json> Parse(std::string_view path, ContentErrors& errors) const;

private:
    friend class ContentBuild;
    struct LoadedAsset {
        std::shared_ptr<void> value;
        const TypeInfo* type = nullptr;
    };
    /// Cached parsed template; null with an error when missing or broken.
    const nlohmann::json* TemplateDocument(std::string_view name, std::string_view file,
                                           std::string_view pointer, ContentErrors& errors);

    World& world_;
    const TypeRegistry& registry_;
    const ContentFiles& files_;
    std::map<std::string, nlohmann::json, std::less<>> templateDocuments_;
    std::map<std::string, Handle<GameObject>, std::less<>> templates_;
    std::map<std::string, LoadedAsset, std::less<>> assets_;
    std::set<std::string, std::less<>> assetsLoading_;      // to report cycles
    std::set<std::string, std::less<>> templatesBuilding_;  // to report cycles
};

}  // namespace engine
