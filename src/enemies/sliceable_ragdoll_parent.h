#pragma once
// Turns sword strokes into cuts through an enemy's body. The first cut
// freezes the enemy and shows a marker where the blade passed; the body is
// divided by the slicer and the pieces fly up and back, gone five seconds
// later. Accumulating, the frozen enemy collects up to eight strokes and lets
// its pieces go after a quiet time; otherwise every stroke cuts and releases
// at once (rage mode). A stroke whose plane has no normal (the sword stood
// still, or moved along its blade) is no cut: the enemy ignores it.

#include <vector>

#include <glm/glm.hpp>

#include "core/inline_vector.h"
#include "enemies/sliceable_ragdoll.h"
#include "platform/animation/animator.h"
#include "platform/scene/event.h"
#include "platform/slicer/slice_plane.h"
#include "weapons/sword.h"
#include "weapons/sword_target.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

class SliceableRagdollParent : public engine::Component, public ISwordTarget {
    ENGINE_COMPONENT(SliceableRagdollParent)
public:
    static constexpr float kPieceSpeed = 5.0f;     ///< units per second of each part of a piece's throw
    static constexpr float kPieceLifetime = 5.0f;  ///< seconds of game time the released pieces stay
    static constexpr float kPieceDestroyInterval = 0.1f;  ///< seconds between two pieces' removal
    static constexpr float kMinNormalLength = 1e-6f;      ///< shorter stroke normals are no cut

    bool multipleSlices = true;     ///< accumulate strokes and release later; false: cut and release at once
    float delayBeforeSlice = 0.5f;  ///< seconds of quiet after the last stroke before the release
    engine::Handle<engine::Animator> animator;               ///< the enemy's humanoid animator
    engine::Handle<SliceableRagdoll> firstSliceableRagdoll;  ///< the whole, uncut body

    engine::Event<> OnStartedSlice;  ///< the enemy froze for cutting
    engine::Event<> OnSliced;        ///< the pieces were released
    /// A stroke with a plane reached the body (after its cut was set going); limbs it crosses may go.
    engine::Event<const engine::SlicePlane&> OnStroke;

    int slicesCount = 0;                         ///< strokes counted in accumulating mode
    int maxSlicesCount = 8;                      ///< strokes accepted in accumulating mode
    engine::RoutineHandle delayedSlice;          ///< the pending delayed release
    engine::MaterialRef sliceIndicatorMaterial;  ///< copied from the whole body at creation
    std::vector<engine::Handle<engine::GameObject>> sliceIndicators;  ///< markers shown for this enemy

    SliceableRagdollParent() = default;
    SliceableRagdollParent(const SliceableRagdollParent& other);

    /// Frozen for cutting; never false again once set.
    bool IsInSlicePose() const { return isInSlicePose_; }

    /// Marker material and the rage-mode subscriptions.
    void Awake() override;

    SwordTargetKind TargetKind() const override { return SwordTargetKind::Body; }
    /// The stroke's plane: through the blade's point nearest this object, containing blade and motion.
    void AppendSlice(Sword& sword) override;

    /// Cut-at-once: cuts the whole body and releases the pieces in the frame they appear.
    void InstantlySlice(const engine::SlicePlane& plane, glm::vec3 normal, glm::vec3 point);
    /// Accumulating: counts the stroke, poses and freezes on the first, cuts every piece.
    engine::Routine AppendSlice(engine::SlicePlane plane, glm::vec3 normal, glm::vec3 point);
    /// The point of the sword's blade line nearest this object, world units.
    glm::vec3 GetCollisionPoint(const Sword& sword) const;
    /// A marker on the spine projected onto the stroke's plane.
    void SpawnIndicator(glm::vec3 sliceNormal, glm::vec3 slicePlace);

    /// `point` moved along the plane's normal onto the plane (the normal need not be unit length).
    static glm::vec3 ProjectPointOnPlane(glm::vec3 planeNormal, glm::vec3 planePoint, glm::vec3 point);
    /// dot(normal, point − planePoint): units above the plane when the normal is a unit vector.
    static float SignedDistancePlanePoint(glm::vec3 planeNormal, glm::vec3 planePoint, glm::vec3 point);
    /// `vector` scaled to length `size`; zero stays zero.
    static glm::vec3 SetVectorLength(glm::vec3 vector, float size);

private:
    void StandInSlicePose();
    void Freeze();
    engine::Routine SliceChildrenSliceables(engine::SlicePlane plane);
    engine::Routine DelayedEnableSlicedRagdollAndDelayedDestroy();
    engine::Routine EnableSlicedRagdollAndDelayedDestroy();
    void InstantlyEnableSlicedRagdoll();
    // The pieces a cut or a release works through, held in its routine's frame.
    static constexpr std::size_t kPiecesInPlace = 16;
    using PieceList = InlineVector<engine::Handle<SliceableRagdoll>, kPiecesInPlace>;

    void CollectSliceables(PieceList& out);
    void ReturnIndicators();
    void ThrowPiece(engine::GameObject& piece);

    // Scratch lists kept across strokes (reserved in Awake), so a release touches no heap.
    std::vector<SliceableRagdoll*> found_;
    std::vector<engine::RigidBody*> pieceBodies_;
    std::vector<engine::Collider*> pieceShapes_;
    bool isInSlicePose_ = false;
    bool posing_ = false;  // between the first accumulated stroke and the freeze
    engine::Subscription onRageEntered_, onRageExited_;
};

}  // namespace game
