#include "enemies/sliceable_head_parent.h"

#include <algorithm>

#include "enemies/loose_body.h"
#include "enemies/random_direction.h"
#include "enemies/slice_indicator.h"

#include "core/object_pooler.h"
#include "enemies/enemy.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace game {
namespace {

constexpr std::size_t kPiecesReserved = 16;  // nine strokes leave at most a few dozen pieces

}  // namespace

void SliceableHeadParent::Awake() {
    pieces_.reserve(kPiecesReserved);
    // Room for every body the release may throw (pieces switched on later
    // included, each cut in two by a stroke before it), found once here,
    // where the head comes to life, so the release itself touches no heap.
    BodyRoot().gameObject().GetComponentsInChildren(bodies_, true);
    bodies_.reserve(std::max(kPiecesReserved, 2 * bodies_.size()));
    bodies_.clear();
    shapes_.reserve(kPiecesReserved);
    sliceIndicators.reserve(std::size_t(std::max(maxSlicesCount, 1)));
}

glm::vec3 SliceableHeadParent::HeadCenter() const {
    return headCenter ? headCenter->position() : transform().position();
}

glm::vec3 SliceableHeadParent::GetCollisionPoint(const Sword& sword) const {
    const glm::vec3 origin = sword.Origin();
    const glm::vec3 blade = sword.BladeDirection();
    return origin + blade * glm::dot(HeadCenter() - origin, blade);
}

void SliceableHeadParent::AppendSlice(Sword& sword) {
    if (alreadySliced) return;
    ++slicesCount;
    if (slicesCount >= maxSlicesCount) {
        // The limit only lets a throw that is not yet on its way start.
        if (!delayedSlice) delayedSlice = StartRoutine(DelayedSlice());
        return;
    }
    const glm::vec3 point = GetCollisionPoint(sword);
    const glm::vec3 normal = sword.StrokeNormal();
    if (glm::length(normal) >= SliceableRagdollParent::kMinNormalLength) {
        const glm::vec3 h = HeadCenter();
        const glm::vec3 place = SliceableRagdollParent::ProjectPointOnPlane(normal, point, h);
        SpawnIndicator(normal, place);
        CutPieces(engine::SlicePlane::FromNormalAndPoint(normal, place));
    }
    RestartDelayedSlice();
}

void SliceableHeadParent::CutPieces(const engine::SlicePlane& plane) {
    engine::Transform* parent = transform().parent();
    engine::GameObject& scope = parent ? parent->gameObject() : gameObject();
    pieces_.clear();
    scope.GetComponentsInChildren(pieces_);
    // Collected first: the pieces a cut makes are not cut again by the same stroke.
    for (SliceableHead* piece : pieces_) piece->Slice(plane);
}

void SliceableHeadParent::RestartDelayedSlice() {
    if (delayedSlice) {
        StopRoutine(delayedSlice);
        delayedSlice = {};
    }
    delayedSlice = StartRoutine(DelayedSlice());
}

void SliceableHeadParent::SpawnIndicator(glm::vec3 sliceNormal, glm::vec3 slicePlace) {
    const glm::vec3 place =
        SliceableRagdollParent::ProjectPointOnPlane(sliceNormal, slicePlace, HeadCenter());
    engine::GameObject* marker = SpawnSliceIndicator(
        place, sliceNormal, sliceableHead ? sliceableHead->sliceIndicatorMaterial : engine::MaterialRef{});
    if (!marker) return;
    engine::Transform& slab = marker->transform();
    if (sliceIndicators.empty()) indicatorOriginScale = slab.localScale();
    slab.SetLocalScale(slab.localScale() + kIndicatorGrowth);
    sliceIndicators.emplace_back(marker);
}

engine::Routine SliceableHeadParent::DelayedSlice() {
    float timer = 0;
    while (timer <= delayBeforeSlice) {
        timer += float(engine::Clock::fixedDeltaTime);
        co_await engine::WaitFixedStep();
    }
    alreadySliced = true;
    ReturnIndicators();
    co_await engine::NextFrame();
    EnableSlicedRigids();
    OnSliced.Raise();
}

void SliceableHeadParent::ReturnIndicators() {
    ReturnSliceIndicators(sliceIndicators, &indicatorOriginScale);
}

engine::Transform& SliceableHeadParent::BodyRoot() const {
    // The body ends at the top of the hierarchy, or at the enemy that wears
    // this head: the waypoint above an enemy holds other enemies, which a
    // head of this one has no business throwing.
    engine::Transform* parent = transform().parent();
    engine::Transform* top = parent ? parent : &transform();
    while (top->parent() && !top->gameObject().GetComponent<Enemy>()) top = top->parent();
    return *top;
}

void SliceableHeadParent::EnableSlicedRigids() {
    bodies_.clear();
    BodyRoot().gameObject().GetComponentsInChildren(bodies_);
    for (engine::RigidBody* body : bodies_) LetGo(*body, kThrowSpeed * RandomUnitVector(), shapes_);
}

}  // namespace game
