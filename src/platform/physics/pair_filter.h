#pragma once
// Internal to the physics folder: which broadphase pairs Bullet may look at.
// Every Bullet object of ours is in one broadphase group (physics_records.h),
// so this filter alone decides: the layer matrix, switched-off colliders, and
// the rule that a pair needs a rigid body on at least one side and two parts
// of one body never touch.

#include <cstdint>

#include "platform/physics/physics_records.h"

namespace engine::detail {

class PairFilter final : public btOverlapFilterCallback {
public:
    /// `matrix` row i: bit j set when layers i and j touch; owned by the physics world.
    explicit PairFilter(const std::uint32_t* matrix) : matrix_(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    const std::uint32_t* matrix_;
};

/// Broadphase group and mask of an object's solid Bullet object: 0 while none of its solids is live.
inline int GroupOf(const BodyRecord& entry) { return entry.filterOn ? kFilterGroup : 0; }
inline int MaskOf(const BodyRecord& entry) { return entry.filterOn ? kFilterMask : 0; }

}  // namespace engine::detail
