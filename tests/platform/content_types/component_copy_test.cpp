// Copying a template keeps every field a content file can set, for every
// registered component type: a field added to a component with a hand-written
// copy constructor (one that lets copies start idle) and forgotten there shows
// up here, by type and field.
//
// Each type is filled twice from its own schema, every value different in the
// second pass, so in one of the two a field holds something other than its
// default; each time the template is copied and each field compared.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_content.h"
#include "platform/content/field_codec.h"
#include "platform/content/type_registry.h"
#include "platform/scene/world.h"

using namespace engine;
using nlohmann::json;

namespace {

constexpr int kPasses = 2;
constexpr int kDeepestRecord = 4;  // records that hold records: deep enough for every shipped one

/// Hands out a fresh record for every asset and one object for every template.
class SampleResolver final : public ContentResolver {
public:
    SampleResolver(const TypeRegistry& registry, GameObject& everyTemplate)
        : registry_(registry), everyTemplate_(everyTemplate) {}
    std::shared_ptr<void> FindAsset(std::string_view name, std::type_index type, std::string_view file,
                                    std::string_view pointer, ContentErrors& errors) override {
        const TypeInfo* info = registry_.Find(type);
        if (info && info->makeRecord) return info->makeRecord();
        // A loaded resource (a mesh, a clip): any block stands for it, as only its address is compared.
        if (!info) return std::shared_ptr<void>(std::calloc(1, 4096), std::free);
        errors.Add(file, pointer, fmt::format("no sample asset '{}'", name));
        return nullptr;
    }
    GameObject* FindTemplate(std::string_view, std::string_view, std::string_view, ContentErrors&) override {
        return &everyTemplate_;
    }

private:
    const TypeRegistry& registry_;
    GameObject& everyTemplate_;
};

/// A value of `schema`, different in each pass, inside the schema's bounds.
class Sampler {
public:
    explicit Sampler(const TypeRegistry& registry) : registry_(registry) {}

    json Sample(const json& schema, int pass, int depth = 0) const {
        if (schema.contains("$ref")) return SampleNamed(schema["$ref"].get<std::string>(), pass, depth);
        if (schema.contains("anyOf")) return SampleReference(schema["anyOf"], pass);
        const std::string type = schema.value("type", "");
        if (type == "boolean") return pass == 0;
        if (type == "integer") return std::int64_t(Bounded(schema, pass == 0 ? 7 : 3));
        if (type == "number") return Bounded(schema, pass == 0 ? 0.75 : 0.25);  // shares too
        if (type == "string") return pass == 0 ? "first sample" : "second sample";
        if (type == "array") return SampleArray(schema, pass, depth);
        ADD_FAILURE() << "no sample for the schema " << schema.dump();
        return nullptr;
    }

private:
    static double Bounded(const json& schema, double wanted) {
        if (schema.contains("minimum")) wanted = std::max(wanted, schema["minimum"].get<double>());
        if (schema.contains("exclusiveMinimum"))
            wanted = std::max(wanted, schema["exclusiveMinimum"].get<double>() + 1);
        if (schema.contains("maximum")) wanted = std::min(wanted, schema["maximum"].get<double>());
        if (schema.contains("exclusiveMaximum"))
            wanted = std::min(wanted, schema["exclusiveMaximum"].get<double>() - 1);
        return wanted;
    }
    json SampleNamed(const std::string& ref, int pass, int depth) const {
        const std::string name = ref.substr(ref.rfind('/') + 1);
        for (const EnumInfo& info : registry_.enums())
            if (info.name == name) return pass == 0 ? info.members.back().first : info.members.front().first;
        const TypeInfo* record = registry_.Find(name);
        if (!record) {
            ADD_FAILURE() << "no type behind " << ref;
            return nullptr;
        }
        json fields = json::object();
        if (depth < kDeepestRecord)
            for (const FieldInfo& field : record->fields)
                fields[field.name] = Sample(field.schema(registry_), pass, depth + 1);
        return fields;
    }
    static json SampleReference(const json& choices, int pass) {
        for (const json& choice : choices)
            if (choice.value("pattern", "") == "^asset:") return pass == 0 ? "asset:first" : "asset:second";
        return "Everything";  // an object path, bound by the test itself
    }
    json SampleArray(const json& schema, int pass, int depth) const {
        const json& items = schema["items"];
        if (schema.contains("maxItems")) {  // a vector or a rotation: a fixed count of numbers
            json numbers = json::array();
            for (int i = 0; i < schema["maxItems"].get<int>(); ++i)
                numbers.push_back(0.25 * (i + 1) + pass * 0.5);
            return numbers;
        }
        json list = json::array();
        for (int i = 0; i <= pass; ++i) list.push_back(Sample(items, pass, depth + 1));
        return list;
    }

    const TypeRegistry& registry_;
};

struct CopyWorld {
    TypeRegistry registry;
    World world;
    Scene& templates = world.sceneManager().templateScene();  // never activated: nothing here wakes
    GameObject& everything = templates.CreateObject("Everything");
    GameObject& copies = templates.CreateObject("Copies");
    SampleResolver resolver{registry, everything};

    CopyWorld() {
        app::RegisterContentTypes(registry);
        // One of every component type, so a reference of any kind has a target outside the template.
        for (const auto& type : registry.types())
            if (type->makeComponent) everything.Attach(type->makeComponent());
    }

    /// An object holding a `type` whose every field is read from `pass`'s samples.
    GameObject& Original(const TypeInfo& type, int pass, ContentErrors& errors) {
        GameObject& original = templates.CreateObject(type.name);
        std::unique_ptr<Component> made = type.makeComponent();
        std::vector<PendingReference> references;
        ReadContext context(registry, errors, resolver, type.name);
        context.references = &references;
        const Sampler sampler(registry);
        for (const FieldInfo& field : type.fields) {
            ReadContext::Step step(context, field.name);
            field.read(made.get(), sampler.Sample(field.schema(registry), pass), context);
        }
        for (PendingReference& reference : references) {
            const TypeInfo* named =
                reference.component.empty() ? nullptr : registry.Find(reference.component);
            std::string why;
            if (!reference.bind(reference.handle, everything, named, registry, why))
                errors.Add(reference.file, reference.pointer, why);
        }
        original.Attach(std::move(made));
        return original;
    }
};

}  // namespace

TEST(ComponentCopies, EveryRegisteredFieldOfEveryComponentTypeReachesTheCopy) {
    CopyWorld test;
    ASSERT_NE(test.registry.Find("Player"), nullptr) << "the game's component types are registered";
    for (const auto& type : test.registry.types()) {
        if (!type->makeComponent) continue;
        for (int pass = 0; pass < kPasses; ++pass) {
            ContentErrors errors;
            GameObject& original = test.Original(*type, pass, errors);
            for (const ContentError& error : errors.all())
                ADD_FAILURE() << "pass " << pass << ": " << error.ToString();
            GameObject& copy = test.world.Instantiate(original, &test.copies.transform());
            ASSERT_EQ(copy.components().size(), 2u) << type->name;  // the transform and the copied component
            const Component& from = *original.components()[1];
            const Component& to = *copy.components()[1];
            ASSERT_EQ(to.TypeName(), from.TypeName());
            for (const FieldInfo& field : type->fields) {
                if (!field.same) continue;  // written through a setter: its value is the type's own
                EXPECT_TRUE(field.same(&from, &to, test.registry))
                    << type->name << "." << field.name << " is not copied (pass " << pass << ")";
            }
        }
    }
}
