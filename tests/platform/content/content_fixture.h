#pragma once
// Test-local component and record types, registered the way a game folder
// registers its own, and a world whose content files live in memory.

#include <string>
#include <vector>

#include "platform/content/content.h"

namespace engine::testing {

enum class MoveType { Walk, Jump };

/// Plain record inside a field.
struct Step {
    float duration = 1;
    MoveType move = MoveType::Walk;
};

/// Data asset.
struct Table {
    std::vector<int> values;
    glm::vec4 tint{1};
};

/// Data asset naming a template, with a tag that must be unique in its pooler.
struct TestPool {
    std::string poolTag;
    Handle<GameObject> prefab;
};

class Hands : public Component {
    ENGINE_COMPONENT(Hands)
public:
    int fingers = 5;
};

/// Writes its wake-up calls into a shared list, to check creation order.
class Walker : public Component {
    ENGINE_COMPONENT(Walker)
public:
    float movementSpeed = 3;
    MoveType moveType = MoveType::Walk;
    glm::vec3 offset{0};
    glm::quat turn{1, 0, 0, 0};
    Handle<Transform> stand;
    Handle<Walker> partner;
    Handle<Hands> hands;
    std::vector<Handle<GameObject>> targets;
    std::vector<Step> steps;
    std::shared_ptr<Table> table;
    std::vector<std::string>* calls = nullptr;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }

private:
    void Note(const char* what) {
        if (calls) calls->push_back(gameObject().name + "." + what);
    }
};

class Pooler : public Component {
    ENGINE_COMPONENT(Pooler)
public:
    std::vector<std::shared_ptr<TestPool>> pools;
};

inline void RegisterTestTypes(TypeRegistry& registry) {
    registry.AddEnum<MoveType>("MoveType", {{"Walk", MoveType::Walk}, {"Jump", MoveType::Jump}});
    registry.AddRecord<Step>("Step").Field("duration", &Step::duration).Field("move", &Step::move);
    registry.AddRecord<Table>("Table").Field("values", &Table::values).Field("tint", &Table::tint);
    registry.AddRecord<TestPool>("TestPool")
        .Field("poolTag", &TestPool::poolTag)
        .Field("prefab", &TestPool::prefab);
    registry.AddComponent<Hands>("Hands").Field("fingers", &Hands::fingers);
    registry.AddComponent<Walker>("Walker")
        .Field("movementSpeed", &Walker::movementSpeed, AtLeast(0))
        .Field("MoveTypeToNextPoint", &Walker::moveType)
        .Field("offset", &Walker::offset)
        .Field("turn", &Walker::turn)
        .Field("stand", &Walker::stand)
        .Field("partner", &Walker::partner)
        .Field("hands", &Walker::hands)
        .Field("targets", &Walker::targets)
        .Field("steps", &Walker::steps)
        .Field("table", &Walker::table);
    registry.AddComponent<Pooler>("Pooler")
        .Field("pools", &Pooler::pools)
        .Check([](const Pooler& pooler, CheckReport& report) {
            for (std::size_t i = 0; i < pooler.pools.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (pooler.pools[i] && pooler.pools[j] &&
                        pooler.pools[i]->poolTag == pooler.pools[j]->poolTag)
                        report.Error("pools/" + std::to_string(i),
                                     "duplicate pool tag '" + pooler.pools[i]->poolTag + "'");
        });
}

/// A world with the test types and in-memory content files.
struct ContentWorld {
    ContentWorld() { RegisterTestTypes(registry); }
    TypeRegistry registry;
    MemoryContentFiles files;
    World world;
    Content content{world, registry, files};

    /// Lists `scenes` as the build list and registers them with the scene manager.
    bool UseBuildList(const std::vector<std::string>& scenes) {
        nlohmann::json list = {{"scenes", scenes}};
        files.Set("build_list.json", list.dump());
        return content.AddBuildList();
    }
};

}  // namespace engine::testing
