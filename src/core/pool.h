#pragma once
// A pool of copies of one template, addressed by its tag. A data asset: every
// scene that lists it shares it, and each scene's `ObjectPooler` gives it a
// fresh queue when it starts.

#include <memory>
#include <string>
#include <vector>

#include "core/ring_queue.h"
#include "platform/scene/game_object.h"

namespace game {

class Pool {
public:
    engine::Handle<engine::GameObject> prefab;  ///< the template copied for this pool
    bool nameAsTag = true;                      ///< the tag is the template's name (set at initialisation)
    std::string poolTag;                        ///< the pool's tag
    bool autoReturn = false;                    ///< take every handed-out object back automatically
    float autoReturnDelay = 1.0f;               ///< seconds of game time before the automatic return
    int preloadCount = 0;  ///< copies made when the scene's pooler starts, so the first hand-outs make none
    RingQueue<engine::Handle<engine::GameObject>> poolQueue;  ///< inactive copies ready, oldest first
    engine::Handle<engine::Transform> parent;                 ///< holder of new copies; made on first need
    std::size_t copiesMade = 0;  ///< copies the scene's pooler has made; the queue keeps room for all
};

/// One pool of a group with its relative chance.
struct WeightedPool {
    int weight = 0;              ///< relative chance
    std::shared_ptr<Pool> pool;  ///< the pool chosen with it
};

/// Pools picked from at random, uniformly or by weight, under one group tag. A data asset.
class PoolGroup {
public:
    std::string groupTag;                    ///< the group's tag
    std::vector<WeightedPool> poolsInGroup;  ///< in order; the weighted choice walks them so
    int totalWeight = 0;                     ///< sum of the weights (`CalculateTotalWeight`)

    /// Sets `totalWeight` to the sum of the weights of `poolsInGroup`.
    void CalculateTotalWeight();
};

}  // namespace game
