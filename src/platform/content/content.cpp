/*
 * Turns JSON files into scenes, template objects and shared assets. An object is first planned,
 * with its templates expanded and overrides laid on top, and then built: the game object is
 * created, its components made and their fields read. References met while reading are queued and
 * bound once the objects exist, and the types' checks run after that. Templates and assets that
 * load without error are cached by name, and names still being loaded are tracked so that a loop
 * is reported instead of followed. Problems go into a collector passed from call to call, so one
 * pass can report many of them.
 */
#include "platform/content/content.h"

#include <fmt/format.h>
#include <algorithm>

#include "platform/content/object_path_index.h"
#include "platform/content/strict_json.h"
#include "platform/log/log.h"

namespace engine {

namespace {

using nlohmann::json;

struct ObjectPlan;

/// Which file a value came from and where its object paths start.
struct Origin {
    std::string file;
    const ObjectPlan* scope = nullptr;  // null: the scene's roots
};

// Holds pointers and a view, no copies: the parsed document, the origin and the component's
// pointer string must all stay in place until Build has read the value.
struct ValuePlan {
    const FieldInfo* field = nullptr;
    const json* value = nullptr;
    const Origin* origin = nullptr;
    const std::string* component = nullptr;  // pointer of the component entry that wrote it
    std::string_view key;                    // its key there, in the parsed document
};

// The file and pointer stay those of the first declaration even when a later entry overrides
// fields, so a failed check names the declaration, while a bad value is reported at the entry that
// wrote it.
struct ComponentPlan {
    const TypeInfo* type = nullptr;
    std::string_view file;  // where the component was declared (an origin's), for its check
    std::string pointer;
    bool enabled = true;
    std::vector<ValuePlan> values;  // one per field: an override replaces the template's value

    // Replaces the whole plan of a field, origin included. If a template writes volume 1 and its
    // instance 0.5, just the 0.5 is read, its errors point into the instance's file and its paths
    // start from the instance's scope.
    void Set(ValuePlan value) {
        for (ValuePlan& existing : values)
            if (existing.field == value.field) {
                existing = std::move(value);
                return;
            }
        values.push_back(std::move(value));
    }
};

/// An object as the files describe it, templates expanded and overrides applied.
struct ObjectPlan {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0};
    glm::vec3 rotation{0};  // Euler degrees
    glm::vec3 scale{1};
    std::vector<ComponentPlan> components;
    std::vector<std::unique_ptr<ObjectPlan>> children;
    int depth = 1;                 // 1 for a root
    // Written by Build before the object's components are read; values from a template's file find
    // the root of their copy through it.
    GameObject* object = nullptr;  // once built

    // Walks down by child names: "Arm/Hand" looks for "Arm" among the children, then for "Hand"
    // below it. An empty path gives this object and an unmatched part gives null. Among siblings
    // of the same name the last one is taken, as the search does not stop at a match.
    ObjectPlan* FindByPath(std::string_view path) {
        ObjectPlan* node = this;
        while (node && !path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            ObjectPlan* next = nullptr;
            for (auto& child : node->children)
                if (child->name == part) next = child.get();
            node = next;
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return node;
    }
};

// Serves just the message about an unknown key. The keys really accepted are the branches of
// ContentBuild::Apply, so a new key has to be added in both places.
constexpr std::string_view kObjectKeys[] = {"name",     "tag",      "layer",    "active",
                                            "position", "rotation", "scale",    "components",
                                            "children", "template", "overrides"};

}  // namespace

/// One build of a file: plans its objects, builds them, then binds references and runs checks.
class ContentBuild final : public CheckReport {
public:
    // The collector may already hold errors from earlier work, so its size is noted here and ok()
    // looks for growth since then: with 3 errors at the start, the build is good while there are
    // still 3. Errors of templates and assets loaded on the way land in the same collector and
    // fail this build too.
    ContentBuild(Content& content, ContentErrors& errors)
        : content_(content),
          limits_(content.limits_),
          errors_(errors),
          context_(content.registry_, errors, content, ""),
          firstError_(errors.size()) {
        // Gives the readers a queue for references, because the object a path names may not be
        // built yet. Assets are read without this queue.
        context_.references = &references_;
    }

    bool ok() const { return errors_.size() == firstError_; }

    /// Plans an object `depth` levels down from `written`, expanding a template it names;
    /// null (with an error) when it lies too deep or the build has grown too large.
    std::unique_ptr<ObjectPlan> Plan(const json& written, const Origin& origin, const std::string& pointer,
                                     int depth) {
        // A root has depth 1 and the limit itself is allowed. Children that come from a template
        // count on from the depth of the object that names it, so templates cannot be used to nest
        // deeper.
        if (depth > limits_.maxDepth) {
            Error(origin, pointer, fmt::format("objects nested deeper than {}", limits_.maxDepth));
            return nullptr;
        }
        // No error is added here: Expand reported the overrun when it set the flag.
        if (overgrown_) return nullptr;
        auto plan = std::make_unique<ObjectPlan>();
        plan->depth = depth;
        Fill(*plan, written, origin, pointer);
        return plan;
    }

    /// Counts `bytes` more of content text expanded into this build; false (with an error, once)
    /// past the limit, after which nothing more is planned.
    bool Expand(std::size_t bytes, const Origin& origin, const std::string& pointer) {
        // A template's size is added for each copy, though its document is parsed once and cached:
        // 100 copies of a 10 KB template count as 1000 KB. This bounds templates that multiply by
        // naming several others. Reaching the limit exactly still passes.
        expandedBytes_ += bytes;
        if (expandedBytes_ <= limits_.maxExpandedBytes) return true;
        if (!overgrown_)
            Error(origin, pointer,
                  fmt::format("expands to more than {} bytes of content through its templates",
                              limits_.maxExpandedBytes));
        overgrown_ = true;
        return false;
    }

    /// Builds `plan` and its children under `parent`, or at a root of `scene`.
    void Build(ObjectPlan& plan, Scene& scene, Transform* parent) {
        // The object is created and placed before its components, and its children come last, so a
        // parent always exists when something below it is built.
        GameObject& object =
            parent ? content_.world_.CreateObject(plan.name, parent) : scene.CreateObject(plan.name);
        plan.object = &object;
        object.tag = plan.tag;
        object.layer = plan.layer;
        object.transform().SetLocalPosition(plan.position);
        object.transform().SetLocalRotation(EulerRotation(plan.rotation));
        object.transform().SetLocalScale(plan.scale);
        // Done before any component is attached, so components join an object that is already
        // inactive.
        if (!plan.active) object.SetActive(false);
        for (ComponentPlan& component : plan.components) {
            // The component gets its enabled flag and its fields while it still stands alone, and
            // joins the object in Attach with its values set. References are the exception: they
            // wait for Finish.
            std::unique_ptr<Component> made = component.type->makeComponent();
            made->SetEnabled(component.enabled);
            for (ValuePlan& value : component.values) {
                // Set afresh for each value, since the fields of one component can come from the
                // template's file, the instance and an override.
                context_.file = value.origin->file;
                context_.pointer.assign(*value.component);
                AppendPointerToken(context_.pointer, value.key);
                // Paths start at the copy's root object, built before any of its values are read.
                context_.scope = value.origin->scope ? value.origin->scope->object : nullptr;
                value.field->read(made.get(), *value.value, context_);
            }
            // Swapping with an empty vector hands the memory back, which clear() need not do.
            std::vector<ValuePlan>().swap(component.values);  // read: only the check needs the plan now
            // The raw pointer is taken before ownership moves to the object on the next step, and
            // the check uses it in Finish; the object must not be destroyed in between.
            if (component.type->check)
                checks_.push_back({made.get(), component.type, component.file, std::move(component.pointer)});
            object.Attach(std::move(made));
        }
        for (auto& child : plan.children) Build(*child, scene, &object.transform());
    }

    /// Binds every queued reference, then runs the types' checks.
    void Finish(Scene* scene) {
        // Call once, after the last Build. All references are bound before the first check runs,
        // so a check can look at a field that refers to an object built later.
        for (PendingReference& reference : references_) Bind(reference, scene);
        for (const PendingCheck& check : checks_) {
            // Tells the Error override below which component is being checked; a check passes it
            // no more than a field name.
            checking_ = &check;
            check.type->check(check.component, *this);
        }
        checking_ = nullptr;
    }

    // For types' checks, and valid just while Finish runs one, as checking_ is null otherwise.
    // With the component at "/objects/0/components/1" and the field "volume", the error points at
    // "/objects/0/components/1/volume".
    void Error(std::string_view field, std::string message) override {
        errors_.Add(checking_->file, fmt::format("{}/{}", checking_->pointer, field), std::move(message));
    }

    void Error(const Origin& origin, const std::string& pointer, std::string message) {
        errors_.Add(origin.file, pointer, std::move(message));
    }

    /// Plans a copy of template `name`, named at `pointer` of `origin`.
    std::unique_ptr<ObjectPlan> PlanTemplate(const std::string& name, const Origin& origin,
                                             const std::string& pointer) {
        // The plan is filled in place at its final address, because the origin made for the
        // template's file keeps a pointer to it as the scope of its paths.
        auto plan = std::make_unique<ObjectPlan>();
        ExpandTemplate(*plan, name, origin, pointer);
        return plan;
    }

    /// A root and everything it copied are built: what only the reading needed goes.
    void RootBuilt() { entryPointers_.clear(); }

    // The reference handed out stays valid while more origins are added, because a deque does not
    // move its elements when it grows at the end; a vector would. Plans and pending checks rely on
    // this until the build is over.
    Origin& NewOrigin(std::string file, const ObjectPlan* scope) {
        return origins_.emplace_back(Origin{std::move(file), scope});
    }

private:
    // Expands the template first and applies the object's own keys afterwards, so what the
    // instance writes wins over what the template wrote. A template's root may itself name a
    // template, which brings control back here with the same plan and one more name on the chain.
    void Fill(ObjectPlan& plan, const json& written, const Origin& origin, const std::string& pointer) {
        if (!written.is_object()) {
            Error(origin, pointer, "expected an object, found " + DescribeJson(written));
            return;
        }
        auto templateName = written.find("template");
        if (templateName != written.end()) {
            if (!templateName->is_string()) {
                Error(origin, pointer + "/template",
                      "expected a template name, found " + DescribeJson(*templateName));
            } else {
                ExpandTemplate(plan, templateName->get_ref<const std::string&>(), origin,
                               pointer + "/template");
            }
        }
        Apply(plan, written, origin, pointer, templateName != written.end());
    }

    void ExpandTemplate(ObjectPlan& plan, const std::string& name, const Origin& origin,
                        const std::string& pointer) {
        // A successful EnterTemplate must be matched by LeaveTemplate, also when the document is
        // missing or too large; a name left on the chain would make the next use look like a loop.
        if (!content_.EnterTemplate(name, origin.file, pointer, errors_)) return;
        const Content::TemplateDocument* found =
            content_.FindTemplateDocument(name, origin.file, pointer, errors_);
        if (found && Expand(found->bytes, origin, pointer)) {
            // The template's own paths start at this copy's root.
            const Origin& inner =
                NewOrigin(content_.files_.DisplayName("templates/" + name + ".json"), &plan);
            // The pointer starts out empty because errors from here on are located in the
            // template's own file, not in the file that names it.
            Fill(plan, found->document, inner, "");
        }
        content_.LeaveTemplate();
    }

    // Lays the written keys over whatever the plan holds, so it serves plain objects, instances
    // and overrides alike. The key "overrides" is accepted just when the object names a template;
    // elsewhere it falls through to the unknown-key error.
    void Apply(ObjectPlan& plan, const json& written, const Origin& origin, const std::string& pointer,
               bool isInstance) {
        context_.file = origin.file;
        // nlohmann::json keeps an object's keys in alphabetical order, not in file order. So
        // "children" and "components" are applied before "overrides", and an override path can
        // also reach a child that the instance itself adds.
        for (const auto& [key, value] : written.items()) {
            const std::string at = pointer + "/" + EscapePointerToken(key);
            context_.pointer = at;
            if (key == "name") {
                FieldCodec<std::string>::Read(value, plan.name, context_);
            } else if (key == "tag") {
                FieldCodec<std::string>::Read(value, plan.tag, context_);
            } else if (key == "layer") {
                // Read into a local first, so that a number out of range is reported and the plan
                // keeps the layer it had.
                int layer = plan.layer;
                FieldCodec<int>::Read(value, layer, context_);
                if (layer < 0 || layer > 31)
                    Error(origin, at, fmt::format("expected a layer from 0 to 31, found {}", layer));
                else
                    plan.layer = layer;
            } else if (key == "active") {
                FieldCodec<bool>::Read(value, plan.active, context_);
            } else if (key == "position") {
                FieldCodec<glm::vec3>::Read(value, plan.position, context_);
            } else if (key == "rotation") {
                FieldCodec<glm::vec3>::Read(value, plan.rotation, context_);
            } else if (key == "scale") {
                FieldCodec<glm::vec3>::Read(value, plan.scale, context_);
            } else if (key == "components") {
                ApplyComponents(plan, value, origin, at);
            } else if (key == "children") {
                if (!value.is_array()) {
                    Error(origin, at, "expected an array of objects, found " + DescribeJson(value));
                    continue;
                }
                // Children are appended to those the template brought; changing a template's child
                // takes an override. A child that could not be planned is left out and the rest go
                // on, so their errors are found in the same pass.
                for (std::size_t i = 0; i < value.size(); ++i)
                    if (auto child = Plan(value[i], origin, at + "/" + std::to_string(i), plan.depth + 1))
                        plan.children.push_back(std::move(child));
            } else if (key == "template") {
                // expanded by Fill
            } else if (key == "overrides" && isInstance) {
                ApplyOverrides(plan, value, origin, at);
            } else {
                std::string known;
                for (std::string_view name : kObjectKeys)
                    known += known.empty() ? name : ", " + std::string(name);
                Error(origin, at,
                      fmt::format("unknown key '{}' of an object (expected one of {})", key, known));
            }
        }
    }

    void ApplyComponents(ObjectPlan& plan, const json& list, const Origin& origin,
                         const std::string& pointer) {
        if (!list.is_array()) {
            Error(origin, pointer, "expected an array of components, found " + DescribeJson(list));
            return;
        }
        // Counts how many entries of each type this list has had so far. The count covers this
        // list alone, so each instance or override starts matching from the template's first
        // component again.
        std::vector<std::pair<const TypeInfo*, int>>
            seen;  // the n-th of a type overrides the template's n-th
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& written = list[i];
            // Kept in a deque so that the address stays good as entries are added: each value plan
            // below stores a pointer to this string, which RootBuilt lets go once the root has
            // been built.
            const std::string& at = entryPointers_.emplace_back(pointer + "/" + std::to_string(i));
            if (!written.is_object() || !written.contains("type") || !written["type"].is_string()) {
                Error(origin, at,
                      "expected a component {\"type\": NAME, ...}, found " + DescribeJson(written));
                continue;
            }
            const std::string& typeName = written["type"].get_ref<const std::string&>();
            const TypeInfo* type = content_.registry_.Find(typeName);
            // The registry also holds records and enums, so a known name is not enough:
            // "AudioClip" is found but is no component.
            if (!type || type->kind != TypeKind::Component) {
                Error(origin, at + "/type", fmt::format("unknown component type '{}'", typeName));
                continue;
            }
            ComponentPlan* component = nullptr;
            auto counted = std::find_if(seen.begin(), seen.end(),
                                        [&](const auto& entry) { return entry.first == type; });
            if (counted == seen.end()) counted = seen.insert(seen.end(), {type, 0});
            int wanted = counted->second++;
            // The countdown moves just on components of the same type. For a third AudioSource in
            // the list, wanted starts at 2: the template's first two bring it to 0, a third would
            // be overridden, and without one a new component is added. The same count keeps two
            // equal entries of an object without a template apart.
            for (ComponentPlan& existing : plan.components)
                if (existing.type == type && wanted-- == 0) {
                    component = &existing;
                    break;
                }
            if (!component) {
                // The pointer into the vector holds for this entry, as no component is added while
                // its fields are set; the next entry searches anew.
                component = &plan.components.emplace_back();
                component->type = type;
                component->file = origin.file;
                component->pointer = at;
            }
            // Walks the stored map itself, so `key` and `value` are parts of the document, and the
            // plan can keep a view of one and the address of the other.
            for (const auto& [key, value] : written.get_ref<const json::object_t&>()) {
                if (key == "type") continue;
                // Not a field of the type but a property of the component as such, so it is read
                // into the plan at once; fields wait until Build has made the component.
                if (key == "enabled") {
                    context_.file = origin.file;
                    context_.pointer.assign(at);
                    AppendPointerToken(context_.pointer, key);
                    FieldCodec<bool>::Read(value, component->enabled, context_);
                    continue;
                }
                const FieldInfo* field = type->FindField(key);
                if (!field) {
                    Error(origin, at + "/" + EscapePointerToken(key),
                          fmt::format("unknown field '{}' of {}", key, typeName));
                    continue;
                }
                // Records where the value stands without reading it. A template's value that gets
                // overridden is therefore never read and causes no error.
                component->Set(ValuePlan{field, &value, &origin, &at, key});
            }
        }
    }

    void ApplyOverrides(ObjectPlan& plan, const json& overrides, const Origin& origin,
                        const std::string& pointer) {
        if (!overrides.is_object()) {
            Error(origin, pointer,
                  "expected an object of {\"path\": OBJECT} overrides, found " + DescribeJson(overrides));
            return;
        }
        for (const auto& [path, written] : overrides.items()) {
            const std::string at = pointer + "/" + EscapePointerToken(path);
            // "." stands for the root of the copy, which FindByPath gives for an empty path. A
            // path such as "Arm/Hand" starts below that root and does not name it.
            ObjectPlan* target = plan.FindByPath(path == "." ? std::string_view{} : std::string_view(path));
            if (!target) {
                Error(origin, at, fmt::format("the template has no object '{}' to override", path));
                continue;
            }
            if (!written.is_object()) {
                Error(origin, at, "expected an object, found " + DescribeJson(written));
                continue;
            }
            // Must be refused here: Apply passes over the key "template" in silence, trusting that
            // Fill has dealt with it, and overrides do not go through Fill.
            if (written.contains("template")) {
                Error(origin, at + "/template", "an override cannot replace the template of an object");
                continue;
            }
            // Passing false means an override cannot hold overrides of its own; a deeper object is
            // named by its path from the same root.
            Apply(*target, written, origin, at, false);
        }
    }

    void Bind(PendingReference& reference, Scene* scene) {
        GameObject* target = nullptr;
        // A scope is the root of a template's copy, and the path is searched below it, so two
        // copies of one template each bind to their own parts. Without a scope the path starts at
        // the scene's roots.
        if (GameObject* scope = reference.scope) {
            if (reference.path.empty() || reference.path == ".") {
                target = scope;
            } else if (const Transform* found = paths_.FindBelow(scope->transform(), reference.path)) {
                target = &found->gameObject();
            }
        } else if (scene) {
            target = paths_.FindFromRoots(*scene, reference.path);
        }
        if (!target) {
            errors_.Add(reference.file, reference.pointer,
                        fmt::format("dangling reference: no object '{}' in this file", reference.path));
            return;
        }
        // Stays null when the reference names no component; otherwise the name must be a
        // registered component type before the target is searched for it.
        const TypeInfo* named = nullptr;
        if (!reference.component.empty()) {
            named = content_.registry_.Find(reference.component);
            if (!named || named->kind != TypeKind::Component) {
                errors_.Add(reference.file, reference.pointer,
                            fmt::format("unknown component type '{}' in '{}#{}'", reference.component,
                                        reference.path, reference.component));
                return;
            }
        }
        std::string why;
        if (!reference.bind(reference.handle, *target, named, content_.registry_, why))
            errors_.Add(reference.file, reference.pointer, fmt::format("dangling reference: {}", why));
    }

    Content& content_;
    const ContentLimits& limits_;
    ContentErrors& errors_;
    ReadContext context_;
    std::size_t expandedBytes_ = 0;
    bool overgrown_ = false;  // past maxExpandedBytes: planning stops
    std::size_t firstError_;
    std::deque<Origin> origins_;             // plans point at these
    std::deque<std::string> entryPointers_;  // pointers of component entries; value plans point at these
    std::vector<PendingReference> references_;
    ObjectPathIndex paths_;  // built once every object exists
    /// A built component whose type checks it once every reference is bound.
    struct PendingCheck {
        // Not owned: the object it was attached to holds the component.
        const Component* component = nullptr;
        const TypeInfo* type = nullptr;
        std::string_view file;  // an origin's
        std::string pointer;
    };
    std::vector<PendingCheck> checks_;
    const PendingCheck* checking_ = nullptr;
};

Content::Content(World& world, const TypeRegistry& registry, const ContentFiles& files, ContentLimits limits)
    : world_(world), registry_(registry), files_(files), limits_(limits) {}

Content::~Content() = default;

std::optional<json> Content::Parse(std::string_view path, ContentErrors& errors,
                                   const StreamedArray* streamed) const {
    const std::string file = files_.DisplayName(path);
    std::optional<std::string> text = files_.Read(path);
    if (!text) {
        errors.Add(file, "", "missing file");
        return std::nullopt;
    }
    // A file is listed once, at its first read, however often it is parsed. It is listed before
    // parsing, so a malformed file appears too, while a missing one does not.
    if (filesSeen_.insert(file).second) filesRead_.push_back(file);
    StrictJsonError error;
    std::optional<json> document = ParseStrictJson(*text, limits_.maxDepth, error, streamed);
    if (!document) errors.Add(file, error.pointer, std::move(error.message));
    return document;
}

// Collects as many errors as it can and may return names along with them, so a caller has to look
// at the errors before using the list.
std::vector<std::string> Content::ReadBuildList(ContentErrors& errors) const {
    std::vector<std::string> names;
    const std::string file = files_.DisplayName("build_list.json");
    std::optional<json> document = Parse("build_list.json", errors);
    if (!document) return names;
    if (!document->is_object() || !document->contains("scenes") || !(*document)["scenes"].is_array()) {
        errors.Add(file, "", "expected {\"scenes\": [NAME, ...]}");
        return names;
    }
    for (const auto& [key, value] : document->items())
        if (key != "scenes" && key != "$schema")
            errors.Add(file, "/" + EscapePointerToken(key), "unknown key");
    const json& scenes = (*document)["scenes"];
    if (scenes.empty()) errors.Add(file, "/scenes", "expected at least one scene: the game opens the first");
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string at = "/scenes/" + std::to_string(i);
        if (!scenes[i].is_string()) {
            errors.Add(file, at, "expected a scene name, found " + DescribeJson(scenes[i]));
            continue;
        }
        const std::string& name = scenes[i].get_ref<const std::string&>();
        // The file is read just to see that it exists; its content is not examined here.
        if (std::find(names.begin(), names.end(), name) != names.end())
            errors.Add(file, at, fmt::format("scene '{}' is listed twice", name));
        else if (!files_.Read("scenes/" + name + ".json"))
            errors.Add(file, at, fmt::format("missing scene file scenes/{}.json", name));
        // A name with an error is kept as well, so a second mention of a missing scene is reported
        // as a duplicate.
        names.push_back(name);
    }
    return names;
}

bool Content::AddBuildList() {
    ContentErrors errors;
    std::vector<std::string> names = ReadBuildList(errors);
    // All or nothing: one bad entry keeps every scene off the list, so the game does not start
    // with gaps in it.
    if (!errors.empty()) {
        errors.LogAll();
        return false;
    }
    for (std::string& name : names) {
        // Made before the next line, which moves the name away; the builder takes its own copy.
        SceneBuilder builder = BuilderFor(name);
        world_.sceneManager().AddToBuildList(std::move(name), std::move(builder));
    }
    return true;
}

SceneBuilder Content::BuilderFor(std::string name) {
    // The builder captures this object, so the Content must outlive whoever keeps the builder.
    // Each call parses the scene file again; templates and assets come from the caches once
    // loaded.
    return [this, name = std::move(name)](Scene& scene) {
        ContentErrors errors;
        const bool built = BuildScene(name, scene, errors);
        errors.LogAll();
        return built;
    };
}

bool Content::BuildScene(std::string_view name, Scene& scene, ContentErrors& errors) {
    const std::string path = "scenes/" + std::string(name) + ".json";
    ContentBuild build(*this, errors);
    // Made before parsing, because roots are planned while the parse is still running. The null
    // scope makes the scene's own paths start at its roots.
    const Origin& origin = build.NewOrigin(files_.DisplayName(path), nullptr);
    // Each root is planned and built as soon as it has been read; then its parsed
    // text and its plan go: a large scene never sits whole in memory twice over.
    const StreamedArray roots{
        "objects", [&](std::size_t i, json& object) {
            if (auto plan = build.Plan(object, origin, "/objects/" + std::to_string(i), 1))
                build.Build(*plan, scene, nullptr);
            build.RootBuilt();
        }};
    // The callback runs inside this call. If the text breaks off after the third root, three
    // objects may already stand in the scene, so a false result can leave it partly filled.
    std::optional<json> document = Parse(path, errors, &roots);
    if (!document) return false;
    if (!document->is_object() || !document->contains("objects") || !(*document)["objects"].is_array()) {
        errors.Add(origin.file, "", "expected a scene {\"objects\": [OBJECT, ...]}");
        return false;
    }
    // An unknown key does not stop the build, so broken references and failed checks are still
    // reported with it.
    for (const auto& [key, value] : document->items())
        if (key != "objects" && key != "$schema")
            errors.Add(origin.file, "/" + EscapePointerToken(key),
                       fmt::format("unknown key '{}' of a scene", key));
    // Waits for the last root, since a reference in the first one may name any of the others.
    build.Finish(&scene);
    return build.ok();
}

const Content::TemplateDocument* Content::FindTemplateDocument(std::string_view name, std::string_view file,
                                                               std::string_view pointer,
                                                               ContentErrors& errors) {
    auto found = templateDocuments_.find(name);
    if (found != templateDocuments_.end()) return &found->second;
    const std::string path = "templates/" + std::string(name) + ".json";
    // Read here for the size that Expand counts, and so that a missing file is reported where the
    // template is named; Parse would report it against the template's own path.
    const std::optional<std::string> text = files_.Read(path);
    if (!text) {
        errors.Add(file, pointer, fmt::format("missing template '{}' (no file {})", Excerpt(name), path));
        return nullptr;
    }
    std::optional<json> document = Parse(path, errors);
    // A document that fails to parse is not cached, so a later use tries it again and reports it
    // again.
    if (!document) return nullptr;
    TemplateDocument parsed{std::move(*document), text->size()};
    return &templateDocuments_.emplace(std::string(name), std::move(parsed)).first->second;
}

bool Content::EnterTemplate(std::string_view name, std::string_view file, std::string_view pointer,
                            ContentErrors& errors) {
    // The chain holds the templates being expanded or built at this moment. With 'a' and 'b' on
    // it, a request for 'a' is a loop and reads ('a' -> 'b' -> 'a'). Using one template twice side
    // by side is fine, as the first copy has left the chain by then.
    auto loop = std::find(templateChain_.begin(), templateChain_.end(), name);
    if (loop != templateChain_.end()) {
        std::string chain;
        for (auto it = loop; it != templateChain_.end(); ++it) chain += "'" + *it + "' -> ";
        // A loop through a field ("template:a") closes in a copy of another template
        // that was expanded into this one and has left the chain: name it from its file.
        const std::string folder = files_.DisplayName("templates/");
        if (file.starts_with(folder) && file.ends_with(".json")) {
            // Cuts the folder and the five characters of ".json" off the file's name. If 'b' has
            // left the chain and its file asks for 'a', the message still reads ('a' -> 'b' ->
            // 'a'). When that template is last on the chain it has been named already and is not
            // repeated.
            const std::string_view from = file.substr(folder.size(), file.size() - folder.size() - 5);
            if (from != templateChain_.back()) chain += fmt::format("'{}' -> ", from);
        }
        errors.Add(file, pointer, fmt::format("template '{}' contains itself ({}'{}')", name, chain, name));
        return false;
    }
    // Needed besides the depth check in Plan: a template whose root names another template fills
    // the same object, so a long row of them adds no object depth.
    if (int(templateChain_.size()) >= limits_.maxDepth) {
        errors.Add(file, pointer, fmt::format("templates nested deeper than {}", limits_.maxDepth));
        return false;
    }
    templateChain_.emplace_back(name);
    return true;
}

GameObject* Content::FindTemplate(std::string_view name, std::string_view file, std::string_view pointer,
                                  ContentErrors& errors) {
    auto found = templates_.find(name);
    // A handle that no longer leads to an object falls through: the template is built again and
    // its entry replaced.
    if (found != templates_.end() && found->second) return found->second.Get();
    ContentBuild build(*this, errors);
    const Origin& origin = build.NewOrigin(std::string(file), nullptr);
    // Planning puts the name on the chain and takes it off again, which is why it can be entered a
    // second time for the build below.
    std::unique_ptr<ObjectPlan> plan = build.PlanTemplate(std::string(name), origin, std::string(pointer));
    // Nothing has been built so far, so there is nothing to undo.
    if (!build.ok()) return nullptr;
    // Its fields may name templates in turn ("template:effects/Blood"): while they are
    // built this one is on the chain, so a loop through them is found and named.
    if (!EnterTemplate(name, file, pointer, errors)) return nullptr;
    // Kept in a scene that never activates, so the copy source never wakes.
    build.Build(*plan, world_.sceneManager().templateScene(), nullptr);
    // No scene is needed: the values all come from template files, whose paths start at the root
    // of their copy.
    build.Finish(nullptr);
    // Comes before the result is looked at, so that success and failure both leave the chain as it
    // was.
    LeaveTemplate();
    if (!build.ok()) {
        // A faulty template is removed whole and not cached, so the next request builds it anew
        // and reports its errors again.
        world_.Destroy(*plan->object);
        return nullptr;
    }
    templates_[std::string(name)] = Handle<GameObject>(plan->object);
    return plan->object;
}

std::shared_ptr<void> Content::FindAsset(std::string_view name, std::type_index type, std::string_view file,
                                         std::string_view pointer, ContentErrors& errors) {
    auto describe = [this](std::type_index t) { return detail::RegisteredName(registry_, t); };
    auto found = assets_.find(name);
    if (found != assets_.end()) {
        // The value is handed out as a pointer to void, so its type has to be compared before it
        // leaves. Asking for typeid(void) accepts any record type, which validation uses.
        if (type != typeid(void) && found->second.type->type != type) {
            errors.Add(file, pointer,
                       fmt::format("asset '{}' is a {}, expected a {}", name, found->second.type->name,
                                   describe(type)));
            return nullptr;
        }
        return found->second.value;
    }
    // True while the fields of this asset are being read further up the call stack, so one of them
    // led back here, directly or through another asset.
    if (assetsLoading_.contains(name)) {
        errors.Add(file, pointer, fmt::format("asset '{}' refers back to itself", name));
        return nullptr;
    }
    const std::string path = "assets/" + std::string(name) + ".json";
    if (!files_.Read(path)) {
        errors.Add(file, pointer, fmt::format("missing asset '{}' (no file {})", name, path));
        return nullptr;
    }
    // Noted before parsing, so that any error from here on, also one in an asset this one names,
    // keeps it out of the cache.
    const std::size_t before = errors.size();
    std::optional<json> document = Parse(path, errors);
    if (!document) return nullptr;
    const std::string assetFile = files_.DisplayName(path);
    const json* typeName =
        document->is_object() && document->contains("type") ? &(*document)["type"] : nullptr;
    if (!typeName || !typeName->is_string()) {
        errors.Add(assetFile, "", "expected an asset {\"type\": RECORD, FIELD: VALUE, ...}");
        return nullptr;
    }
    const TypeInfo* info = registry_.Find(typeName->get_ref<const std::string&>());
    if (!info || info->kind != TypeKind::Record) {
        errors.Add(assetFile, "/type",
                   fmt::format("unknown asset type '{}'", typeName->get_ref<const std::string&>()));
        return nullptr;
    }
    // Compared before the fields are read, so a wrong kind of asset gives one error at the place
    // that asked for it and none about its fields.
    if (type != typeid(void) && info->type != type) {
        errors.Add(file, pointer,
                   fmt::format("asset '{}' is a {}, expected a {}", name, info->name, describe(type)));
        return nullptr;
    }
    std::shared_ptr<void> value = info->makeRecord();
    assetsLoading_.emplace(name);
    ReadContext context(registry_, errors, *this, assetFile);  // no references: assets are shared
    info->ReadFields(value.get(), *document, context, {"type", "$schema"});
    assetsLoading_.erase(assetsLoading_.find(name));
    if (info->check) {
        struct Report final : CheckReport {
            ContentErrors& errors;
            const std::string& file;
            Report(ContentErrors& e, const std::string& f) : errors(e), file(f) {}
            void Error(std::string_view field, std::string message) override {
                // The record is the whole document, so a field sits right below the root: "length"
                // becomes "/length".
                errors.Add(file, fmt::format("/{}", field), std::move(message));
            }
        } report(errors, assetFile);
        info->check(value.get(), report);
    }
    // Stops before the finishing step: a voiced AudioClip of 10 s has failed its check against the
    // 4 s limit by now, and no samples are made for it.
    if (errors.size() != before) return nullptr;
    // Derived data is built once per asset file, shared by every use: what a
    // file may cost stays bounded by the files there are.
    if (info->finish) info->finish(value.get());
    assets_.emplace(std::string(name), LoadedAsset{value, info});
    return value;
}

GameObject* Content::Template(std::string_view name) {
    ContentErrors errors;
    // A request from code has no file to point at, so "(code)" takes its place in the messages.
    // The result is null when the template could not be built.
    GameObject* found = FindTemplate(name, "(code)", "", errors);
    errors.LogAll();
    return found;
}

void Content::ValidateFile(std::string_view path, ContentErrors& errors) {
    // Expects a path that starts with the folder and ends in ".json", which the branches below
    // make sure of: "assets/sounds/Slash.json" gives "sounds/Slash".
    auto stem = [](std::string_view p, std::string_view folder) {
        p.remove_prefix(folder.size());
        return std::string(p.substr(0, p.size() - 5));  // without ".json"
    };
    if (!path.ends_with(".json")) {
        errors.Add(files_.DisplayName(path), "", "not a content file (expected a .json file)");
    } else if (path == "build_list.json") {
        ReadBuildList(errors);
    } else if (path.starts_with("scenes/")) {
        const std::string name = stem(path, "scenes/");
        // Goes through the same BuildScene as a real load, so both apply the same rules; here the
        // errors go to the caller instead of the log.
        world_.sceneManager().TryBuild(name, [&](Scene& scene) { return BuildScene(name, scene, errors); });
    } else if (path.starts_with("templates/")) {
        FindTemplate(stem(path, "templates/"), files_.DisplayName(path), "", errors);
    } else if (path.starts_with("assets/")) {
        FindAsset(stem(path, "assets/"), typeid(void), files_.DisplayName(path), "", errors);
    } else {
        errors.Add(
            files_.DisplayName(path), "",
            "not a content file (expected build_list.json or a file under scenes/, templates/ or assets/)");
    }
}

void Content::ValidateAll(ContentErrors& errors, const ValidationProgress& progress) {
    std::vector<std::string> paths = {"build_list.json"};
    // Assets come before the templates that may use them, and scenes last, so by the time a scene
    // is built the good ones are already cached.
    for (const char* folder : {"assets", "templates", "scenes"})
        for (std::string& path : files_.List(folder)) paths.push_back(std::move(path));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        ValidateFile(paths[i], errors);
        // Called after each file with a count from 1: the first of ten gives (1, 10, path), the
        // last (10, 10, path).
        if (progress) progress(i + 1, paths.size(), paths[i]);
    }
}

}  // namespace engine
