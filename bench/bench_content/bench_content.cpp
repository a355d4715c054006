// Loading a scene of 2,000 objects with 6,000 components (fields, vectors,
// references) against parsing the same JSON text alone; and validating scenes
// of 2,000 and 500,000 such objects, whose cost per object must stay level
// (validation is linear in the size of the file).

#include <fmt/format.h>
#include <iterator>
#include <nlohmann/json.hpp>

#include "common/figures.h"
#include "platform/content/content.h"

namespace {

using namespace engine;

class Mover : public Component {
    ENGINE_COMPONENT(Mover)
public:
    float movementSpeed = 3;
    glm::vec3 offset{0};
    Handle<Transform> target;
};

class Striker : public Component {
    ENGINE_COMPONENT(Striker)
public:
    float attackPeriod = 1;
    int damage = 1;
    std::vector<float> delays;
};

class Marker : public Component {
    ENGINE_COMPONENT(Marker)
public:
    std::string label;
    bool visible = true;
};

constexpr int kObjects = 2000;  // 200 groups of one parent and nine children
constexpr int kManyObjects = 500000;

/// The scene's text, written straight out: half a million objects are generated in well under a second.
std::string SceneText(int objectCount = kObjects) {
    std::string text = R"({"objects": [)";
    for (int group = 0; group < objectCount / 10; ++group) {
        if (group > 0) text += ',';
        fmt::format_to(
            std::back_inserter(text),
            R"({{"name": "Group{}", "components": [{{"type": "Mover"}}, {{"type": "Striker", "damage": 2}}, )"
            R"({{"type": "Marker"}}], "children": [)",
            group);
        for (int i = 0; i < 9; ++i) {
            if (i > 0) text += ',';
            fmt::format_to(
                std::back_inserter(text),
                R"({{"name": "Child{0}", "position": [{0}, 0, {1}], "components": [)"
                R"({{"type": "Mover", "movementSpeed": 6, "offset": [1, 2, 3], "target": "Group{1}"}}, )"
                R"({{"type": "Striker", "attackPeriod": 0.5, "delays": [0.1, 0.2]}}, )"
                R"({{"type": "Marker", "label": "enemy"}}]}})",
                i, group);
        }
        text += "]}";
    }
    return text + "]}";
}

const std::string& Text() {
    static const std::string text = SceneText();
    return text;
}

void ParseOnly(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(Text());
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);

void RegisterBenchTypes(TypeRegistry& registry) {
    registry.AddComponent<Mover>("Mover")
        .Field("movementSpeed", &Mover::movementSpeed)
        .Field("offset", &Mover::offset)
        .Field("target", &Mover::target);
    registry.AddComponent<Striker>("Striker")
        .Field("attackPeriod", &Striker::attackPeriod)
        .Field("damage", &Striker::damage)
        .Field("delays", &Striker::delays);
    registry.AddComponent<Marker>("Marker").Field("label", &Marker::label).Field("visible", &Marker::visible);
}

void LoadAndInstantiate(benchmark::State& state) {
    TypeRegistry registry;
    RegisterBenchTypes(registry);
    MemoryContentFiles files;
    files.Set("scenes/Big.json", Text());
    files.Set("build_list.json", R"({"scenes": ["Big"]})");
    World world;
    Content content(world, registry, files);
    if (!content.AddBuildList()) state.SkipWithError("build list");
    for (auto _ : state) {
        // Reads the file, builds and activates every object; the previous copy is discarded.
        if (!world.sceneManager().LoadNow("Big")) state.SkipWithError("scene did not load");
    }
}
BENCHMARK(LoadAndInstantiate)->Unit(benchmark::kMillisecond);

/// Reads, checks and builds (then discards) a scene of `state.range(0)` objects, as `validate` does.
void Validate(benchmark::State& state) {
    const int objectCount = int(state.range(0));
    TypeRegistry registry;
    RegisterBenchTypes(registry);
    MemoryContentFiles files;
    files.Set("scenes/Big.json", objectCount == kObjects ? Text() : SceneText(objectCount));
    for (auto _ : state) {
        World world;
        Content content(world, registry, files);
        ContentErrors errors;
        content.ValidateFile("scenes/Big.json", errors);
        if (!errors.empty()) state.SkipWithError("the scene has errors");
    }
    state.counters["objects"] = objectCount;
}
BENCHMARK(Validate)->Arg(kObjects)->Arg(kManyObjects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::Results results = bench::RunBenchmarks(argc, argv);
    bench::PrintFigure("scene load vs JSON parse", results.Ratio("LoadAndInstantiate", "ParseOnly"),
                       bench::Goal::AtMost, 10);
    const double perObjectSmall = results.NanosPerIteration(fmt::format("Validate/{}", kObjects)) / kObjects;
    const double perObjectLarge =
        results.NanosPerIteration(fmt::format("Validate/{}", kManyObjects)) / kManyObjects;
    bench::PrintFigure("content_500k_per_object_vs_2k",
                       perObjectSmall > 0 ? perObjectLarge / perObjectSmall : 0, bench::Goal::AtMost, 1.5);
    return 0;
}
