#include "platform/slicer/slicer_system.h"

#include <fmt/core.h>

#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/slicer/skinned_piece.h"

namespace engine {

void Sliceable::Slice(const SlicePlane& worldPlane, SliceCallback onDone) {
    SlicerSystem::Of(world()).Slice(*this, worldPlane, std::move(onDone));
}

SlicerSystem& SlicerSystem::Of(World& world) {
    if (SlicerSystem* found = world.GetSystem<SlicerSystem>()) return *found;
    return world.AddSystem<SlicerSystem>();
}

namespace {

SkinnedMeshRenderer* SkinnedOf(const Sliceable& target) {
    auto* renderer = target.GetComponent<SkinnedMeshRenderer>();
    return renderer && renderer->sharedMesh ? renderer : nullptr;
}

/// The mesh to cut: a rigid sliceable's own, a skinned one's current pose
/// baked into `baked`; null (with the reason logged) when there is none.
const Mesh* SourceMesh(Sliceable& target, Mesh& baked) {
    if (SkinnedMeshRenderer* skinned = SkinnedOf(target)) {
        BakeForCut(*skinned, baked);
        return &baked;
    }
    auto* filter = target.GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh || !target.GetComponent<MeshRenderer>()) {
        Log::Error(
            fmt::format("Slicer: \"{}\" has neither a skinned mesh nor a mesh filter with a mesh "
                        "and renderer to cut",
                        target.gameObject().name));
        return nullptr;
    }
    return filter->sharedMesh.get();
}

}  // namespace

void SlicerSystem::Slice(Sliceable& target, const SlicePlane& worldPlane, SliceCallback onDone) {
    if (!worldPlane.IsValid()) {
        Log::Error(fmt::format("Slicer: refused to cut \"{}\": the plane's normal is zero or not finite",
                               target.gameObject().name));
        if (onDone) onDone(SliceResult{});
        return;
    }
    lastAsked_ = {worldPlane, target.transform().position(), true};
    const Mesh* mesh = SourceMesh(target, baked_);
    if (!mesh) {
        if (onDone) onDone(SliceResult{});
        return;
    }
    SliceOptions options;
    options.capSubmesh = target.capSubmesh;
    options.capUvScale = target.capUvScale;
    const SlicePlane local = worldPlane.Transformed(target.transform().worldToLocalMatrix());
    if (target.asynchronous) {
        if (!worker_) worker_ = std::make_unique<SliceWorker>();
        worker_->Submit(*mesh, local, options);
        inFlight_.push_back(
            {Handle<Sliceable>(target), std::move(onDone), worldPlane, frame_ + kFramesToLand});
        return;
    }
    const SliceOutcome outcome = slicer_.Slice(*mesh, local, negative_, positive_, options);
    Apply(target, worldPlane, outcome, negative_, positive_, onDone);
}

void SlicerSystem::Apply(Sliceable& target, const SlicePlane& worldPlane, SliceOutcome outcome,
                         Mesh& negative, Mesh& positive, const SliceCallback& onDone) {
    SliceResult result;
    if (outcome == SliceOutcome::InvalidMesh) {
        Log::Error(
            fmt::format("Slicer: refused to cut \"{}\": its mesh is inconsistent", target.gameObject().name));
    } else if (outcome == SliceOutcome::Cut) {
        const int capSubmesh =
            target.capSubmesh >= 0 ? target.capSubmesh : int(negative.submeshes.size()) - 1;
        target.capSubmesh = capSubmesh;  // copied into both pieces
        result.sliced = true;
        ++cutsMade_;
        SkinnedMeshRenderer* skinned = SkinnedOf(target);
        Transform* outsideSkeleton = skinned ? OutsideSkeleton(*skinned, target) : nullptr;
        result.negativeObject = &MakePiece(target, negative, worldPlane, false, outsideSkeleton);
        result.positiveObject = &MakePiece(target, positive, worldPlane, true, outsideSkeleton);
        target.gameObject().SetActive(false);
        // Each piece carries its own copy of a skeleton that stood beside the body.
        if (outsideSkeleton) outsideSkeleton->gameObject().SetActive(false);
    }
    if (onDone) onDone(result);
}

GameObject& SlicerSystem::MakePiece(Sliceable& source, Mesh& piece, const SlicePlane& worldPlane,
                                    bool positiveSide, Transform* outsideSkeleton) {
    GameObject& original = source.gameObject();
    GameObject& copy = original.world().Instantiate(original, original.transform().parent());
    copy.transform().SetPositionAndRotation(original.transform().position(), original.transform().rotation());
    copy.transform().SetLocalScale(original.transform().localScale());
    // The piece's mesh is its own; the scratch keeps its capacity for the next cut.
    auto mesh = std::make_shared<Mesh>(piece);
    auto* sliceable = copy.GetComponent<Sliceable>();
    auto* skinned = SkinnedOf(*sliceable);
    Renderer* renderer = skinned;
    if (skinned) {
        MakeSkinnedPiece(copy, mesh, worldPlane, positiveSide, outsideSkeleton);
    } else {
        copy.GetComponent<MeshFilter>()->SetOwnMesh(mesh);
        renderer = copy.GetComponent<MeshRenderer>();
    }
    renderer->sharedMaterials.resize(mesh->submeshes.size());
    renderer->sharedMaterials[std::size_t(sliceable->capSubmesh)] = sliceable->cutFaceMaterial;
    if (skinned) {
        // The skeleton's bodies are the piece's physics. Their shapes, off
        // while the body was animated, are built now, switched off, so the
        // release that switches them on builds nothing.
        if (auto* physics = copy.world().GetSystem<PhysicsWorld>()) physics->Prepare(copy);
        return copy;
    }
    // Shapes fitted to the whole would not fit a piece: a hull of the piece replaces them.
    std::vector<Collider*> colliders;
    copy.GetComponents(colliders);
    bool trigger = false;
    MeshCollider* hull = nullptr;
    for (Collider* collider : colliders) {
        trigger |= collider->isTrigger;
        if (auto* meshCollider = dynamic_cast<MeshCollider*>(collider); meshCollider && !hull) {
            hull = meshCollider;
            continue;
        }
        collider->SetEnabled(false);
        copy.world().Destroy(*collider);
    }
    if (!hull) {
        hull = &copy.AddComponent<MeshCollider>();
        hull->isTrigger = trigger;
    }
    hull->sharedMesh = mesh;
    // Re-enabling rebuilds the hull from the new mesh.
    hull->SetEnabled(false);
    hull->SetEnabled(true);
    return copy;
}

void SlicerSystem::LandDueCuts() {
    while (!inFlight_.empty() && inFlight_.front().landsInFrame <= frame_) {
        SliceWorker::Job* job = worker_->TakeFinished(/*wait=*/true);
        if (!job) return;
        InFlight done = std::move(inFlight_.front());
        inFlight_.erase(inFlight_.begin());
        Sliceable* target = done.target.Get();
        if (target && target->gameObject().activeInHierarchy() && !target->gameObject().isDestroying()) {
            Apply(*target, done.worldPlane, job->outcome, job->negative, job->positive, done.onDone);
        } else if (done.onDone) {
            done.onDone(SliceResult{});  // the object went away while the worker was cutting
        }
        worker_->Recycle(job);
    }
}

void SlicerSystem::FrameStart() {
    ++frame_;
    // A cut lands in its frame however fast the worker was, so a level plays
    // the same on every run.
    if (worker_) LandDueCuts();
}

}  // namespace engine
