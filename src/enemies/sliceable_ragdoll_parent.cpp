/*
 * Turns sword strokes into cuts through a body and then throws the pieces. Each stroke with a
 * usable plane takes one of two routes, chosen by multipleSlices: the accumulating routine poses,
 * freezes, cuts every piece and restarts a quiet timer, while InstantlySlice cuts the whole body
 * and releases it as soon as the cut reports back. Both routes share the frozen flag, the marker
 * list and the pending delayedSlice handle, which is how a rage stroke finds cuts still waiting.
 * Both end by detaching the pieces, scheduling their removal and raising OnSliced.
 */
#include "enemies/sliceable_ragdoll_parent.h"

#include "core/animator_hashes.h"
#include "core/object_pooler.h"
#include "core/observer.h"
#include "core/random.h"
#include "enemies/loose_body.h"
#include "enemies/random_direction.h"
#include "enemies/slice_indicator.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace game {
namespace {

constexpr int kPosingFrames = 3;    // the slice pose shows before the body freezes
constexpr int kSlicerFrames = 2;    // a cut's pieces exist this many frames after the request
constexpr int kPiecesPerFrame = 2;  // the release spreads over frames

engine::Routine WaitFrames(int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
}

}  // namespace

// Run-time state is left out: a copy starts unfrozen, with no strokes, markers, pending release or
// rage subscriptions. Its events start without listeners, so they must be attached to the copy
// itself.
SliceableRagdollParent::SliceableRagdollParent(const SliceableRagdollParent& other)
    : Component(other),
      multipleSlices(other.multipleSlices),
      delayBeforeSlice(other.delayBeforeSlice),
      animator(other.animator),
      firstSliceableRagdoll(other.firstSliceableRagdoll),
      maxSlicesCount(other.maxSlicesCount),
      sliceIndicatorMaterial(other.sliceIndicatorMaterial) {}

void SliceableRagdollParent::Awake() {
    if (firstSliceableRagdoll) sliceIndicatorMaterial = firstSliceableRagdoll->sliceIndicatorMaterial;
    sliceIndicators.reserve(std::size_t(maxSlicesCount));
    found_.reserve(kPiecesInPlace);
    pieceBodies_.reserve(kPiecesInPlace);
    pieceShapes_.reserve(kPiecesInPlace);
    // Without an Observer the mode stays as configured. With one, entering rage switches to
    // cut-at-once and leaving it always switches back to accumulating, whatever value was set
    // before.
    if (Observer* hub = Observer::Instance()) {
        onRageEntered_ = hub->OnPlayerEnteredRageMode.Add([this] { multipleSlices = false; });
        onRageExited_ = hub->OnPlayerExitedRageMode.Add([this] { multipleSlices = true; });
    }
}

// ------------------------------------------------------------------ strokes

void SliceableRagdollParent::AppendSlice(Sword& sword) {
    const glm::vec3 point = GetCollisionPoint(sword);
    const glm::vec3 normal = sword.StrokeNormal();
    // The slicer is never asked to cut with a plane that has no direction.
    if (glm::length(normal) < kMinNormalLength) return;
    const engine::SlicePlane plane = engine::SlicePlane::FromNormalAndPoint(normal, point);
    if (multipleSlices)
        StartRoutine(AppendSlice(plane, normal, point));
    else
        InstantlySlice(plane, normal, point);
    OnStroke.Raise(plane);
}

glm::vec3 SliceableRagdollParent::GetCollisionPoint(const Sword& sword) const {
    return NearestBladePoint(sword, transform().position());
}

void SliceableRagdollParent::InstantlySlice(const engine::SlicePlane& plane, glm::vec3 normal,
                                            glm::vec3 point) {
    // This stroke adds no cut or marker of its own here. Stopping the waiting routine first keeps
    // the same pieces from being released twice.
    if (delayedSlice) {
        // Rage began while accumulated cuts waited: they go now, and this stroke with them.
        StopRoutine(delayedSlice);
        delayedSlice = {};
        StartRoutine(EnableSlicedRagdollAndDelayedDestroy());
        return;
    }
    if (!isInSlicePose_) {
        OnStartedSlice.Raise();
        Freeze();
    }
    SpawnIndicator(normal, point);
    SliceableRagdoll* body = firstSliceableRagdoll.Get();
    // With no active whole body left to cut, the stroke only releases the pieces already there.
    if (!body || !body->gameObject().activeInHierarchy()) {
        InstantlyEnableSlicedRagdoll();
        return;
    }
    // Released when the pieces exist: at once for a synchronous cut, a frame or
    // two later for one computed on the worker.
    engine::Handle<SliceableRagdollParent> self(this);
    // The callback may run frames later, when this component could be gone, so it holds a handle
    // and checks it instead of capturing this.
    body->Slice(plane, [self](const engine::SliceResult&) {
        if (SliceableRagdollParent* parent = self.Get()) parent->InstantlyEnableSlicedRagdoll();
    });
}

engine::Routine SliceableRagdollParent::AppendSlice(engine::SlicePlane plane, glm::vec3 normal,
                                                    glm::vec3 point) {
    ++slicesCount;
    // With maxSlicesCount 8 the ninth stroke ends here: it neither cuts nor restarts the quiet
    // timer.
    if (slicesCount > maxSlicesCount) co_return;
    // Only the first stroke poses and freezes. posing_ covers the frames before isInSlicePose_ is
    // set, when another stroke's routine could otherwise start the pose again.
    if (!isInSlicePose_ && !posing_) {
        posing_ = true;
        StandInSlicePose();
        co_await WaitFrames(kPosingFrames);
        OnStartedSlice.Raise();
        Freeze();
        posing_ = false;
    } else if (posing_) {
        // A second stroke during the pose waits for the freeze instead of posing again.
        co_await engine::WaitUntil([this] { return isInSlicePose_; });
    }
    SpawnIndicator(normal, point);
    co_await SliceChildrenSliceables(plane);
    // Reached after this stroke's cuts have been requested, so the quiet time counts from the end
    // of the cutting, not from the stroke. Replacing the older timer leaves one pending release.
    if (delayedSlice) StopRoutine(delayedSlice);
    delayedSlice = StartRoutine(DelayedEnableSlicedRagdollAndDelayedDestroy());
}

void SliceableRagdollParent::Freeze() {
    // Set once and never reset. Strokes waiting in AppendSlice resume on this flag and add their
    // markers afterwards, so the clear below does not drop them.
    isInSlicePose_ = true;
    if (animator) animator->SetEnabled(false);
    sliceIndicators.clear();
}

void SliceableRagdollParent::StandInSlicePose() {
    engine::Animator* body = animator.Get();
    // Without an animator the pose is skipped, but the caller still waits its frames and freezes.
    if (!body) return;
    body->SetTrigger(AnimatorHashes::SlicePose);
    const engine::AnimatorStateInfo state = body->GetCurrentAnimatorStateInfo(0);
    body->Play(state.fullPathHash, -1, Random::Range(0.5f, 1.0f));
}

// ------------------------------------------------------------------ markers

glm::vec3 SliceableRagdollParent::SetVectorLength(glm::vec3 vector, float size) {
    const float length = glm::length(vector);
    // A negative size reverses the vector: (0,1,0) with size -2 gives (0,-2,0).
    // ProjectPointOnPlane relies on this for points below the plane.
    return length > 0 ? vector / length * size : glm::vec3(0);
}

float SliceableRagdollParent::SignedDistancePlanePoint(glm::vec3 planeNormal, glm::vec3 planePoint,
                                                       glm::vec3 point) {
    return glm::dot(planeNormal, point - planePoint);
}

glm::vec3 SliceableRagdollParent::ProjectPointOnPlane(glm::vec3 planeNormal, glm::vec3 planePoint,
                                                      glm::vec3 point) {
    // The distance is measured along the unit normal, so the result lies on the
    // plane whatever the length of the stroke's normal.
    const glm::vec3 unit = SetVectorLength(planeNormal, 1.0f);
    // For normal (0,2,0), plane point (0,1,0) and point (3,4,0), the unit normal is (0,1,0) and
    // the distance 3, which gives (3,1,0). A zero normal returns the point unchanged.
    return point - SetVectorLength(unit, SignedDistancePlanePoint(unit, planePoint, point));
}

void SliceableRagdollParent::SpawnIndicator(glm::vec3 sliceNormal, glm::vec3 slicePlace) {
    engine::Transform* spineBone =
        animator ? animator->GetBoneTransform(engine::HumanBodyBones::Spine) : nullptr;
    // The spine keeps the marker on the body as it is posed; without an animator or that bone, the
    // object's own position serves.
    const glm::vec3 anchor = spineBone ? spineBone->position() : transform().position();
    const glm::vec3 place = ProjectPointOnPlane(sliceNormal, slicePlace, anchor);
    if (engine::GameObject* marker = SpawnSliceIndicator(place, sliceNormal, sliceIndicatorMaterial))
        sliceIndicators.emplace_back(marker);
}

void SliceableRagdollParent::ReturnIndicators() { ReturnSliceIndicators(sliceIndicators); }

// ------------------------------------------------------------------ cutting and release

void SliceableRagdollParent::CollectSliceables(PieceList& out) {
    // found_ is shared scratch holding raw pointers. They are copied out as handles before any
    // routine waits, so routines that interleave do not disturb each other's lists.
    found_.clear();
    gameObject().GetComponentsInChildren(found_);
    out.assign(found_);
}

engine::Routine SliceableRagdollParent::SliceChildrenSliceables(engine::SlicePlane plane) {
    PieceList pieces;
    // The list is fixed before the first cut, so pieces made by this stroke are not cut again by
    // the same plane.
    CollectSliceables(pieces);
    for (const auto& piece : pieces) {
        // The wait comes before each piece, so three pieces take six frames. A piece may vanish or
        // be switched off meanwhile, hence the check on its handle and active state.
        co_await WaitFrames(kSlicerFrames);
        if (SliceableRagdoll* sliceable = piece.Get();
            sliceable && sliceable->gameObject().activeInHierarchy())
            sliceable->Slice(plane);
    }
}

engine::Routine SliceableRagdollParent::DelayedEnableSlicedRagdollAndDelayedDestroy() {
    float timer = 0;
    // The test includes equality, so even a delay of 0 waits one fixed step. At 0.5 s with a 0.02
    // s step the loop runs about 26 times.
    while (timer <= delayBeforeSlice) {
        timer += float(engine::Clock::fixedDeltaTime);
        co_await engine::WaitFixedStep();
    }
    // The release is held back for as long as the player is in slow motion; without an Observer it
    // goes ahead.
    while (Observer* hub = Observer::Instance()) {
        if (!hub->IsPlayerInSlowMo) break;
        co_await engine::NextFrame();
    }
    // Handed over: a later rage stroke finds nothing pending and cuts on its own.
    delayedSlice = {};
    StartRoutine(EnableSlicedRagdollAndDelayedDestroy());
}

void SliceableRagdollParent::ThrowPiece(engine::GameObject& piece) {
    // Detached with its world placement kept, so the piece stays where it was cut and no longer
    // depends on the enemy's object.
    piece.transform().SetParent(nullptr, true);
    pieceBodies_.clear();
    piece.GetComponentsInChildren(pieceBodies_);
    // Up and back at 5 each: facing (0,0,1) this is (0,5,-5). The random part, also of length 5,
    // is drawn anew for each body, so parts of one piece scatter.
    const glm::vec3 away = kPieceSpeed * glm::vec3(0, 1, 0) - kPieceSpeed * transform().forward();
    for (engine::RigidBody* body : pieceBodies_)
        LetGo(*body, away + kPieceSpeed * RandomUnitVector(), pieceShapes_);
}

engine::Routine SliceableRagdollParent::EnableSlicedRagdollAndDelayedDestroy() {
    // Collected once and used for both loops, because thrown pieces are no longer children and a
    // second search would miss them.
    PieceList pieces;
    CollectSliceables(pieces);
    co_await WaitFrames(kSlicerFrames);
    ReturnIndicators();
    int thrown = 0;
    for (const auto& piece : pieces) {
        if (SliceableRagdoll* sliceable = piece.Get()) ThrowPiece(sliceable->gameObject());
        // Five pieces go out over three frames as 2, 2 and 1. Entries whose piece has vanished
        // still count towards the pair.
        if (++thrown % kPiecesPerFrame == 0) co_await engine::NextFrame();
    }
    // The pieces are world-owned from here: their removal is the world's, so it
    // happens even though the enemy object goes away with OnSliced.
    double delay = kPieceLifetime;
    // Removal is staggered: the first piece goes after 5.0 s, the next after 5.1 s, then 5.2 s.
    // Vanished pieces take no slot.
    for (const auto& piece : pieces) {
        if (SliceableRagdoll* sliceable = piece.Get()) {
            world().Destroy(sliceable->gameObject(), delay);
            delay += kPieceDestroyInterval;
        }
    }
    OnSliced.Raise();
}

// The same release without any waiting: all pieces are thrown within this call and share one
// removal delay, unlike the staggered routine above.
void SliceableRagdollParent::InstantlyEnableSlicedRagdoll() {
    PieceList pieces;
    CollectSliceables(pieces);
    ReturnIndicators();
    for (const auto& piece : pieces)
        if (SliceableRagdoll* sliceable = piece.Get()) ThrowPiece(sliceable->gameObject());
    for (const auto& piece : pieces)
        if (SliceableRagdoll* sliceable = piece.Get())
            world().Destroy(sliceable->gameObject(), kPieceLifetime);
    OnSliced.Raise();
}

}  // namespace game
