/*
 * Hands out game objects by pool tag and takes them back, so that a spawn can reuse an object
 * instead of copying a template. Awake builds the dictionaries from the pool and group lists. The
 * spawn methods go through SpawnObject(poolTag), which pops a waiting object or makes a copy; the
 * random ones pick a tag first. Objects come back through ReturnObject, either directly or by way
 * of pendingReturns_, which DelayedReturnObject fills and the ReturnWhenDue routine empties.
 */
#include "core/object_pooler.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/random.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/world.h"

namespace game {

namespace {
constexpr double kTimeSlack = 1e-6;  // the same slack as the engine's timed waits
}

void ObjectPooler::Awake() {
    pendingReturns_.reserve(kPendingReserve);
    InitializePooler();
}

void ObjectPooler::OnEnable() { StartRoutine(ReturnWhenDue()); }

// Returns still waiting are dropped, not carried out, so their objects do not go back to a queue
// by themselves.
void ObjectPooler::OnDisable() { pendingReturns_.clear(); }

// Pools must come first: the groups copy each pool's poolTag, and a pool with nameAsTag only
// receives its tag in the first step.
void ObjectPooler::InitializePooler() {
    InitializeSingleObjectPools();
    InitializeObjectPoolGroups();
}

void ObjectPooler::InitializeSingleObjectPools() {
    poolsDictionary.clear();
    for (const std::shared_ptr<Pool>& pool : pools) {
        if (!pool) continue;
        // Pool records are shared between scenes, so the queue can still hold handles from an
        // earlier one.
        pool->poolQueue.Clear();
        pool->copiesMade = 0;
        // The first copies come back mid-level: their places are made at load.
        pool->poolQueue.Reserve(
            std::max<std::size_t>(kQueueReserve, std::size_t(std::max(pool->preloadCount, 0))));
        if (pool->nameAsTag) {
            if (pool->prefab)
                pool->poolTag = pool->prefab->name;
            else
                engine::Log::Error(
                    fmt::format("Pool '{}' takes its tag from its prefab, but it has none", pool->poolTag));
        }
        // A second pool under a taken tag would never be reached: keep the first, say so.
        if (!poolsDictionary.emplace(pool->poolTag, pool).second) {
            engine::Log::Error(fmt::format("Duplicate pool tag '{}' in ObjectPooler on '{}': kept the first",
                                           pool->poolTag, gameObject().name));
            // Leaves before Preload, so a pool that no tag can reach makes no copies.
            continue;
        }
        Preload(*pool);
    }
}

void ObjectPooler::Preload(Pool& pool) {
    // Only skips the preloading; SpawnObject logs the lack of a template when it needs a copy.
    if (!pool.prefab) return;
    engine::PhysicsWorld* physics = world().GetSystem<engine::PhysicsWorld>();
    for (int i = 0; i < pool.preloadCount; ++i) {
        engine::GameObject* copy = MakeCopy(pool);
        // Objects wait in the queue switched off, and TakeFromQueue switches them on. These copies
        // bypass SpawnObject, so no automatic return starts for them.
        copy->SetActive(false);
        // Its colliders and bodies are built now, switched off, so that its
        // first time out in the level (a star's first flight) builds nothing.
        if (physics) physics->Prepare(*copy);
        pool.poolQueue.Push(engine::Handle<engine::GameObject>(*copy));
    }
}

void ObjectPooler::InitializeObjectPoolGroups() {
    poolGroupsDictionary.clear();
    groupTagToHisPoolTagsDictionary.clear();
    for (const std::shared_ptr<PoolGroup>& group : poolGroups) {
        if (!group) continue;
        // SpawnWeightedRandomObject draws against this stored total, so it has to be worked out
        // again if the weights change.
        group->CalculateTotalWeight();
        if (!poolGroupsDictionary.emplace(group->groupTag, group).second) {
            engine::Log::Error(
                fmt::format("Duplicate pool group tag '{}' in ObjectPooler on '{}': kept the first",
                            group->groupTag, gameObject().name));
            continue;
        }
        // An entry without a pool still gets a place, so the list is as long as poolsInGroup and
        // each entry keeps its share in SpawnRandomObject.
        std::vector<std::string>& tags = groupTagToHisPoolTagsDictionary[group->groupTag];
        for (const WeightedPool& entry : group->poolsInGroup)
            tags.push_back(entry.pool ? entry.pool->poolTag : "");
    }
}

// Only extends the pools list. The dictionaries are filled from it by InitializeSingleObjectPools,
// so a pool added here can be spawned only once that has run afterwards.
void ObjectPooler::TryResolveUnassignedPools() {
    for (const std::shared_ptr<PoolGroup>& group : poolGroups) {
        if (!group) continue;
        for (const WeightedPool& entry : group->poolsInGroup) {
            // Compares records, not tags. A pool used by two groups is added once, because the
            // second search already finds it.
            if (!entry.pool || std::find(pools.begin(), pools.end(), entry.pool) != pools.end()) continue;
            engine::Log::Warning("There is " + entry.pool->poolTag + " pool in " + group->groupTag +
                                 " pool group, but not in Pools! Added automatically.");
            pools.push_back(entry.pool);
        }
    }
}

// ---------------------------------------------------------------- handing out

engine::Transform& ObjectPooler::HolderOf(Pool& pool) {
    // The holder of an earlier scene went with it: make a new one under this pooler.
    if (!pool.parent) pool.parent = world().CreateObject(pool.poolTag + "Pool", &transform()).transform();
    return *pool.parent;
}

engine::GameObject* ObjectPooler::TakeFromQueue(Pool& pool) {
    // An object destroyed while it waited in the queue is skipped.
    while (!pool.poolQueue.empty()) {
        if (engine::GameObject* object = pool.poolQueue.Pop().Get()) {
            object->SetActive(true);
            return object;
        }
    }
    // Null means that nothing usable was waiting, and SpawnObject makes a copy instead.
    return nullptr;
}

// Callers must check pool.prefab first, since it is dereferenced here. The active state is left as
// the template gives it, so each caller sets the one it needs.
engine::GameObject* ObjectPooler::MakeCopy(Pool& pool) {
    engine::GameObject* object = &world().Instantiate(*pool.prefab, &HolderOf(pool));
    object->name = pool.prefab->name;
    return object;
}

engine::GameObject* ObjectPooler::SpawnObject(std::string_view poolTag) {
    if (!TryFindPoolTag(poolTag)) return nullptr;
    // TryFindPoolTag has just found this tag, so the result can be used without a test.
    Pool& pool = *poolsDictionary.find(poolTag)->second;
    engine::GameObject* object = TakeFromQueue(pool);
    if (!object) {
        if (!pool.prefab) {
            engine::Log::Error(fmt::format("Pool '{}' has no prefab to copy", pool.poolTag));
            return nullptr;
        }
        object = MakeCopy(pool);
        // Templates may be kept inactive; what a pool hands out is always active.
        if (!object->activeSelf()) object->SetActive(true);
        // Every copy may come back at once: the queue has a place for each from the
        // moment it is made, so a return never grows it.
        ++pool.copiesMade;
        if (pool.poolQueue.capacity() < pool.copiesMade) pool.poolQueue.Reserve(2 * pool.copiesMade);
    }
    // Reused and new objects alike get their return booked on each spawn.
    if (pool.autoReturn) DelayedReturnObject(*object, pool.poolTag, pool.autoReturnDelay);
    return object;
}

// The object is switched on before it is placed, so code run by its activation cannot count on the
// new position.
engine::GameObject* ObjectPooler::SpawnObject(std::string_view poolTag, glm::vec3 position) {
    return Place(SpawnObject(poolTag), position);
}

engine::GameObject* ObjectPooler::SpawnObject(std::string_view poolTag, glm::vec3 position,
                                              glm::quat rotation) {
    return Place(SpawnObject(poolTag), position, rotation);
}

engine::GameObject* ObjectPooler::SpawnRandomObject(std::string_view groupTag) {
    if (!TryFindGroupTag(groupTag)) return nullptr;
    const std::vector<std::string>& tags = groupTagToHisPoolTagsDictionary.find(groupTag)->second;
    if (tags.empty()) {
        engine::Log::Error(fmt::format("Pool group '{}' has no pools to choose from", groupTag));
        return nullptr;
    }
    // Range leaves out its upper bound, so three tags give index 0, 1 or 2. Weights play no part
    // here.
    return SpawnObject(tags[std::size_t(Random::Range(0, int(tags.size())))]);
}

engine::GameObject* ObjectPooler::SpawnRandomObject(std::string_view groupTag, glm::vec3 position) {
    return Place(SpawnRandomObject(groupTag), position);
}

engine::GameObject* ObjectPooler::SpawnRandomObject(std::string_view groupTag, glm::vec3 position,
                                                    glm::quat rotation) {
    return Place(SpawnRandomObject(groupTag), position, rotation);
}

engine::GameObject* ObjectPooler::SpawnWeightedRandomObject(std::string_view groupTag) {
    if (!TryFindGroupTag(groupTag)) return nullptr;
    const PoolGroup& group = *poolGroupsDictionary.find(groupTag)->second;
    // A draw from 0 to the total inclusive, tested with weight >= r: the first
    // pool also takes r = 0, which gives it one extra chance in (total + 1).
    int r = Random::Range(0, group.totalWeight + 1);
    for (const WeightedPool& entry : group.poolsInGroup) {
        // Weights 1 and 3 make a total of 4 and a draw from 0 to 4: 0 and 1 take the first pool,
        // while 2, 3 and 4 become 1, 2 and 3 after the subtraction and take the second.
        if (entry.weight >= r) return entry.pool ? SpawnObject(entry.pool->poolTag) : nullptr;
        r -= entry.weight;
    }
    // An empty group ends up here. Otherwise the last entry takes whatever is left, as long as the
    // weights still add up to totalWeight.
    engine::Log::Error(fmt::format("Return null with {0} weight. Maybe weight are not assigned.", r));
    return nullptr;
}

engine::GameObject* ObjectPooler::SpawnWeightedRandomObject(std::string_view groupTag, glm::vec3 position) {
    return Place(SpawnWeightedRandomObject(groupTag), position);
}

engine::GameObject* ObjectPooler::SpawnWeightedRandomObject(std::string_view groupTag, glm::vec3 position,
                                                            glm::quat rotation) {
    return Place(SpawnWeightedRandomObject(groupTag), position, rotation);
}

// A failed spawn passes through as null, so the callers need no test of their own.
engine::GameObject* ObjectPooler::Place(engine::GameObject* object, glm::vec3 position) {
    if (object) object->transform().SetPosition(position);
    return object;
}

engine::GameObject* ObjectPooler::Place(engine::GameObject* object, glm::vec3 position, glm::quat rotation) {
    if (object) object->transform().SetPositionAndRotation(position, rotation);
    return object;
}

// ---------------------------------------------------------------- taking back

void ObjectPooler::ReturnObject(engine::GameObject& toReturn, std::string_view poolTag) {
    if (!TryFindPoolTag(poolTag)) return;
    Pool& pool = *poolsDictionary.find(poolTag)->second;
    const engine::Handle<engine::GameObject> handle(toReturn);
    // An object can be returned by hand and again by its timer. Queued twice, it would be handed
    // to two users at once.
    if (pool.poolQueue.Contains(handle)) return;
    toReturn.SetActive(false);
    pool.poolQueue.Push(handle);
}

void ObjectPooler::DelayedReturnObject(engine::GameObject& toReturn, std::string_view poolTag, float delay) {
    if (!TryFindPoolTag(poolTag)) return;
    const engine::Clock& clock = world().time();
    // Holds a handle, so an object destroyed during the wait is noticed when its turn comes.
    pendingReturns_.push_back(PendingReturn{engine::Handle<engine::GameObject>(toReturn),
                                            poolsDictionary.find(poolTag)->second, clock.time() + delay,
                                            clock.frameCount()});
}

engine::Routine ObjectPooler::ReturnWhenDue() {
    for (;;) {
        co_await engine::NextFrame();
        const engine::Clock& clock = world().time();
        // Returns may ask for more delayed returns (a pool's own users): walk by index.
        for (std::size_t i = 0; i < pendingReturns_.size();) {
            PendingReturn& pending = pendingReturns_[i];
            // A return waits for a later frame than the one that asked for it, even with no delay:
            // asked for in frame 10, it happens in frame 11 at the earliest. The slack lets a
            // clock at 4.9999995 meet a due time of 5.
            if (clock.frameCount() <= pending.issuedFrame || clock.time() + kTimeSlack < pending.dueTime) {
                ++i;
                continue;
            }
            // Taken out of the list before ReturnObject runs, because switching the object off may
            // run code that adds or clears pending returns and would leave the reference dangling.
            const PendingReturn due = std::move(pending);
            // The next entry slides into place i, so the index does not advance here.
            pendingReturns_.erase(pendingReturns_.begin() + std::ptrdiff_t(i));
            if (engine::GameObject* object = due.object.Get()) ReturnObject(*object, due.pool->poolTag);
        }
    }
}

// Logs the miss itself, so callers only have to give up.
bool ObjectPooler::TryFindPoolTag(std::string_view poolTag) const {
    if (poolsDictionary.find(poolTag) != poolsDictionary.end()) return true;
    engine::Log::Error(fmt::format("There was no in poolDict {}", poolTag));
    return false;
}

bool ObjectPooler::TryFindGroupTag(std::string_view groupTag) const {
    if (poolGroupsDictionary.find(groupTag) != poolGroupsDictionary.end()) return true;
    engine::Log::Error(fmt::format("Threse is no poolgroup with grouptag == {}", groupTag));
    return false;
}

}  // namespace game
