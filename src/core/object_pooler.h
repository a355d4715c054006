#pragma once
// The scene's pools of short-lived objects (sound emitters, bullets, splashes,
// explosions, slice markers, shurikens, cut-off limbs). Hands out an inactive
// copy by pool tag, making a new copy only when the queue is empty; takes
// objects back on request or automatically after a delay in game time. Pool
// groups pick one of their pools at random, uniformly or by weight.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/pool.h"
#include "core/singleton.h"

namespace game {

class ObjectPooler : public Singleton<ObjectPooler> {
    ENGINE_COMPONENT(ObjectPooler)
public:
    std::vector<std::shared_ptr<Pool>> pools;            ///< the pools of this scene (scene data)
    std::vector<std::shared_ptr<PoolGroup>> poolGroups;  ///< the groups of this scene (scene data)
    /// Built at initialisation: pool by tag, group by group tag, and each group's pool tags in group order.
    std::map<std::string, std::shared_ptr<Pool>, std::less<>> poolsDictionary;
    std::map<std::string, std::shared_ptr<PoolGroup>, std::less<>> poolGroupsDictionary;
    std::map<std::string, std::vector<std::string>, std::less<>> groupTagToHisPoolTagsDictionary;

    /// At creation: `InitializePooler`.
    void Awake() override;
    /// Delayed returns resume while the pooler is active; those pending when it goes inactive are dropped.
    void OnEnable() override;
    void OnDisable() override;

    /// `InitializeSingleObjectPools`, then `InitializeObjectPoolGroups`.
    void InitializePooler();
    /// Fresh queues; tags from template names where `nameAsTag`; the pool dictionary.
    void InitializeSingleObjectPools();
    /// Group totals and the two group dictionaries.
    void InitializeObjectPoolGroups();
    /// Maintenance: appends to `pools` every pool of a group missing from it, with a warning.
    void TryResolveUnassignedPools();

    /// Hands out an object of the pool `poolTag` (null when the tag is unknown). It keeps the
    /// pose it had unless a position is given.
    engine::GameObject* SpawnObject(std::string_view poolTag);
    engine::GameObject* SpawnObject(std::string_view poolTag, glm::vec3 position);
    engine::GameObject* SpawnObject(std::string_view poolTag, glm::vec3 position, glm::quat rotation);
    /// Hands out from one of the group's pools, chosen uniformly.
    engine::GameObject* SpawnRandomObject(std::string_view groupTag);
    engine::GameObject* SpawnRandomObject(std::string_view groupTag, glm::vec3 position);
    engine::GameObject* SpawnRandomObject(std::string_view groupTag, glm::vec3 position, glm::quat rotation);
    /// Hands out from a pool chosen by weight; the first pool also wins a draw of 0, so its
    /// chance is (weight + 1) / (total + 1) and every later one's weight / (total + 1).
    engine::GameObject* SpawnWeightedRandomObject(std::string_view groupTag);
    engine::GameObject* SpawnWeightedRandomObject(std::string_view groupTag, glm::vec3 position);
    engine::GameObject* SpawnWeightedRandomObject(std::string_view groupTag, glm::vec3 position,
                                                  glm::quat rotation);

    /// Deactivates `toReturn` and queues it in the pool `poolTag`; nothing if it is queued already.
    void ReturnObject(engine::GameObject& toReturn, std::string_view poolTag);
    /// `ReturnObject` after `delay` seconds of game time, if the object still exists then.
    void DelayedReturnObject(engine::GameObject& toReturn, std::string_view poolTag, float delay);

    /// False, with an error logged, when no pool has the tag.
    bool TryFindPoolTag(std::string_view poolTag) const;
    /// False, with an error logged, when no group has the tag.
    bool TryFindGroupTag(std::string_view groupTag) const;

private:
    struct PendingReturn {
        engine::Handle<engine::GameObject> object;
        std::shared_ptr<Pool> pool;
        double dueTime;            // game time
        std::int64_t issuedFrame;  // a return never falls due in the frame it was asked for
    };

    static constexpr std::size_t kPendingReserve = 256;
    static constexpr std::size_t kQueueReserve = 8;  // per pool

    engine::Transform& HolderOf(Pool& pool);
    engine::GameObject* TakeFromQueue(Pool& pool);
    engine::GameObject* MakeCopy(Pool& pool);
    void Preload(Pool& pool);
    static engine::GameObject* Place(engine::GameObject* object, glm::vec3 position);
    static engine::GameObject* Place(engine::GameObject* object, glm::vec3 position, glm::quat rotation);
    engine::Routine ReturnWhenDue();

    // Delayed returns wait here instead of in one routine each, so a warm pool
    // hands out and takes back without allocating.
    std::vector<PendingReturn> pendingReturns_;
};

}  // namespace game
