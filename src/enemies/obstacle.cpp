#include "enemies/obstacle.h"

#include "core/observer.h"
#include "enemies/random_direction.h"
#include "enemies/slice_indicator.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/time/clock.h"
#include "weapons/sword.h"

namespace game {

namespace {
constexpr std::size_t kPiecesInPlace = 16;
}

Obstacle::Obstacle(const Obstacle& other)
    : Component(other),
      delayBeforeSlice(other.delayBeforeSlice),
      sliceable(other.sliceable),
      sliceIndicatorPlace(other.sliceIndicatorPlace),
      sliceIndicatorMaterial(other.sliceIndicatorMaterial),
      canBeSliced(other.canBeSliced) {}

// Defined here so the class's virtual table has one home.
Obstacle::~Obstacle() = default;

void Obstacle::Awake() {
    rigidbodies.reserve(2 * kPiecesInPlace);
    sliceIndicators.reserve(kPiecesInPlace);
    pieces_.reserve(kPiecesInPlace);
}

void Obstacle::OnTriggerEnter(engine::Collider& other) {
    Sword* sword = other.gameObject().GetComponent<Sword>();
    if (!sword || !canBeSliced || fallen_) return;
    SliceBy(*sword);
    if (Observer* hub = Observer::Instance()) hub->OnSwordHit.Raise(transform().position());
}

glm::vec3 Obstacle::GetCollisionPoint(const Sword& sword) const {
    return NearestBladePoint(sword, transform().position());
}

void Obstacle::SliceBy(Sword& sword) {
    const glm::vec3 point = GetCollisionPoint(sword);
    const glm::vec3 normal = sword.StrokeNormal();
    // The slicer is never asked to cut with a plane that has no direction.
    if (glm::length(normal) < kMinNormalLength) return;
    SpawnIndicator(normal, point);
    const engine::SlicePlane plane = engine::SlicePlane::FromNormalAndPoint(normal, point);
    // The whole model before the first cut, its pieces after it; listed first,
    // because a cut done at once replaces the piece it cuts.
    pieces_.clear();
    gameObject().GetComponentsInChildren(pieces_);
    engine::Handle<Obstacle> self(this);
    for (engine::Sliceable* piece : pieces_)
        piece->Slice(plane, [self](const engine::SliceResult& result) {
            if (Obstacle* obstacle = self.Get()) obstacle->UpdateRigidbodies(result);
        });
    if (delayedSlice) StopRoutine(delayedSlice);
    delayedSlice = StartRoutine(DelayedSlice());
}

void Obstacle::SpawnIndicator(glm::vec3 sliceNormal, glm::vec3 slicePlace) {
    const glm::vec3 anchor = sliceIndicatorPlace ? sliceIndicatorPlace->position() : transform().position();
    const glm::vec3 place = SliceableRagdollParent::ProjectPointOnPlane(sliceNormal, slicePlace, anchor);
    engine::GameObject* marker = SpawnSliceIndicator(place, sliceNormal, sliceIndicatorMaterial);
    if (!marker) return;
    engine::Transform& shape = marker->transform();
    if (sliceIndicators.empty()) indicatorOriginScale = shape.localScale();
    // Wider than a body's marker: it spans the whole face of the obstacle.
    shape.SetLocalScale(shape.localScale() + glm::vec3(kMarkerWidening, 0, 0));
    sliceIndicators.emplace_back(marker);
}

void Obstacle::UpdateRigidbodies(const engine::SliceResult& result) {
    if (!result.sliced) return;
    for (const auto& half : {result.negativeObject, result.positiveObject})
        if (engine::GameObject* piece = half.Get())
            if (auto* body = piece->GetComponent<engine::RigidBody>()) rigidbodies.emplace_back(body);
    FreezeSlice();
}

void Obstacle::FreezeSlice() {
    canBeSliced = false;
    StartRoutine(Unfreeze());
}

engine::Routine Obstacle::Unfreeze() {
    co_await engine::WaitSeconds(kRefreezeTime);
    canBeSliced = true;
}

engine::Routine Obstacle::DelayedSlice() {
    float timer = 0;
    while (timer <= delayBeforeSlice) {
        timer += float(engine::Clock::fixedDeltaTime);
        co_await engine::WaitFixedStep();
    }
    delayedSlice = {};
    ReturnIndicators();
    EnableGravity();
    co_await engine::WaitSeconds(kCountDelay);
    OnSliced.Raise();
    OnSliced.Clear();
}

void Obstacle::ReturnIndicators() { ReturnSliceIndicators(sliceIndicators, &indicatorOriginScale); }

void Obstacle::EnableGravity() {
    // The pieces are loose debris from here on: the obstacle takes no more strokes.
    fallen_ = true;
    for (const auto& handle : rigidbodies) {
        engine::RigidBody* body = handle.Get();
        // A piece cut again afterwards is gone from play; its halves are in the list too.
        if (!body || !body->gameObject().activeInHierarchy()) continue;
        body->transform().SetParent(nullptr, true);
        body->isKinematic = false;
        body->SetVelocity(kFallSpeed * RandomUnitVector());
    }
}

}  // namespace game
