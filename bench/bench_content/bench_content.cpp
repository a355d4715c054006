// Loading a scene of 2,000 objects with 6,000 components (fields, vectors,
// references) against parsing the same JSON text alone.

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

std::string SceneText() {
    nlohmann::json objects = nlohmann::json::array();
    for (int group = 0; group < kObjects / 10; ++group) {
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < 9; ++i) {
            children.push_back({{"name", "Child" + std::to_string(i)},
                                {"position", {i, 0, group}},
                                {"components",
                                 {{{"type", "Mover"},
                                   {"movementSpeed", 6},
                                   {"offset", {1, 2, 3}},
                                   {"target", "Group" + std::to_string(group)}},
                                  {{"type", "Striker"}, {"attackPeriod", 0.5}, {"delays", {0.1, 0.2}}},
                                  {{"type", "Marker"}, {"label", "enemy"}}}}});
        }
        objects.push_back(
            {{"name", "Group" + std::to_string(group)},
             {"components",
              {{{"type", "Mover"}}, {{"type", "Striker"}, {"damage", 2}}, {{"type", "Marker"}}}},
             {"children", children}});
    }
    return nlohmann::json{{"objects", objects}}.dump();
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

void LoadAndInstantiate(benchmark::State& state) {
    TypeRegistry registry;
    registry.AddComponent<Mover>("Mover")
        .Field("movementSpeed", &Mover::movementSpeed)
        .Field("offset", &Mover::offset)
        .Field("target", &Mover::target);
    registry.AddComponent<Striker>("Striker")
        .Field("attackPeriod", &Striker::attackPeriod)
        .Field("damage", &Striker::damage)
        .Field("delays", &Striker::delays);
    registry.AddComponent<Marker>("Marker").Field("label", &Marker::label).Field("visible", &Marker::visible);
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

}  // namespace

int main(int argc, char** argv) {
    bench::Results results = bench::RunBenchmarks(argc, argv);
    bench::PrintFigure("scene load vs JSON parse", results.Ratio("LoadAndInstantiate", "ParseOnly"),
                       bench::Goal::AtMost, 10);
    return 0;
}
