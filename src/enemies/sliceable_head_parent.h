#pragma once
// A head that the sword cuts again and again while it stays frozen: each
// stroke divides every piece of it and shows a marker where the blade
// passed; once the strokes stop for `delayBeforeSlice`, everything of the
// body is thrown apart and OnSliced is raised. A stroke without a plane (the
// sword stood still, or moved along its blade) counts but does not cut.

#include <vector>

#include <glm/glm.hpp>

#include "enemies/sliceable_head.h"
#include "platform/scene/event.h"
#include "platform/scene/transform.h"
#include "weapons/sword.h"
#include "weapons/sword_target.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

class SliceableHeadParent : public engine::Component, public ISwordTarget {
    ENGINE_COMPONENT(SliceableHeadParent)
public:
    static constexpr float kThrowSpeed = 20.0f;  ///< units per second of each body's throw
    /// Added to a marker's scale as it came from the pool: a wide, thin slab.
    static constexpr glm::vec3 kIndicatorGrowth{10.0f, 0.1f, 10.0f};

    engine::Handle<SliceableHead> sliceableHead;   ///< supplies the marker material
    engine::Handle<engine::Transform> headCenter;  ///< centre of the head
    float delayBeforeSlice = 0.5f;  ///< seconds of quiet after the last stroke before the throw
    engine::Event<> OnSliced;       ///< the head has been thrown apart

    bool alreadySliced = false;          ///< thrown apart; later strokes are ignored
    int slicesCount = 0;                 ///< strokes received
    int maxSlicesCount = 10;             ///< strokes 1 to maxSlicesCount − 1 cut
    engine::RoutineHandle delayedSlice;  ///< the pending throw
    std::vector<engine::Handle<engine::GameObject>> sliceIndicators;  ///< markers on this head
    glm::vec3 indicatorOriginScale{1.0f};  ///< a marker's scale as it came from the pool

    /// Scratch lists sized for the pieces and markers of a head.
    void Awake() override;

    SwordTargetKind TargetKind() const override { return SwordTargetKind::Head; }
    /// One stroke: cut every piece by the blade's plane through the head and restart the quiet time.
    void AppendSlice(Sword& sword) override;

    /// The point of the sword's blade line nearest the head's centre, world units.
    glm::vec3 GetCollisionPoint(const Sword& sword) const;
    /// A marker where the stroke's plane passes the head's centre.
    void SpawnIndicator(glm::vec3 sliceNormal, glm::vec3 slicePlace);

private:
    glm::vec3 HeadCenter() const;
    void CutPieces(const engine::SlicePlane& plane);
    void RestartDelayedSlice();
    engine::Routine DelayedSlice();
    void ReturnIndicators();
    void EnableSlicedRigids();
    engine::Transform& BodyRoot() const;

    std::vector<SliceableHead*> pieces_;
    std::vector<engine::RigidBody*> bodies_;
    std::vector<engine::Collider*> shapes_;
};

}  // namespace game
