#include "platform/slicer/skinned_piece.h"

#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/slicer/sliceable.h"

namespace engine {

void BakeForCut(const SkinnedMeshRenderer& renderer, Mesh& out) {
    renderer.BakeMesh(out);
    // With bind pose = (bone ← renderer) as things stand, skinning the baked
    // vertices with the current bones gives them back unchanged.
    const glm::mat4& rendererToWorld = renderer.transform().localToWorldMatrix();
    for (std::size_t b = 0; b < out.bindPoses.size(); ++b) {
        Transform* bone = b < renderer.bones.size() ? renderer.bones[b].Get() : nullptr;
        out.bindPoses[b] = bone ? bone->worldToLocalMatrix() * rendererToWorld : glm::mat4(1.0f);
    }
}

namespace {

bool IsBoneOf(const SkinnedMeshRenderer& renderer, const Transform* node) {
    for (const Handle<Transform>& bone : renderer.bones)
        if (bone.Get() == node) return true;
    return false;
}

/// The node of the copy `to` that stands where `node` stands under `from`
/// (copies keep the order of children), or null when `node` is not under `from`.
Transform* Counterpart(Transform* node, const Transform& from, Transform& to) {
    if (!node || !node->IsChildOf(from)) return nullptr;
    std::vector<int> path;
    for (Transform* at = node; at != &from; at = at->parent()) path.push_back(at->GetSiblingIndex());
    Transform* at = &to;
    for (auto step = path.rbegin(); step != path.rend(); ++step) at = &at->GetChild(std::size_t(*step));
    return at;
}

/// Where a body sits, for choosing its piece: the centre of its shapes.
glm::vec3 CentreOf(const RigidBody& body) {
    std::vector<Collider*> colliders;
    body.gameObject().GetComponents(colliders);
    if (colliders.empty()) return body.transform().position();
    glm::vec3 sum(0.0f);
    for (const Collider* collider : colliders) sum += collider->bounds().Center();
    return sum / float(colliders.size());
}

void Remove(Component& component) {
    // Disabled at once so the physics world drops it before the next step.
    component.SetEnabled(false);
    component.world().Destroy(component);
}

struct Division {
    std::size_t kept = 0;
    bool kinematic = false;  // of the bodies that went to the other piece
};

/// Removes from `piece` every skeleton body whose centre lies on the other
/// side, with its shapes and every joint that held on to it.
Division DivideBodies(GameObject& piece, const SlicePlane& worldPlane, bool positiveSide) {
    std::vector<RigidBody*> bodies, gone;
    piece.GetComponentsInChildren(bodies, true);
    Division division;
    for (RigidBody* body : bodies) {
        if ((worldPlane.SignedDistance(CentreOf(*body)) >= 0.0f) == positiveSide) {
            ++division.kept;
            continue;
        }
        division.kinematic |= body->isKinematic;
        gone.push_back(body);
    }
    auto isGone = [&](const RigidBody* body) {
        for (const RigidBody* g : gone)
            if (g == body) return true;
        return false;
    };
    std::vector<Joint*> joints;
    piece.GetComponentsInChildren(joints, true);
    for (Joint* joint : joints)
        if (isGone(joint->connectedBody.Get()) || isGone(joint->GetComponent<RigidBody>())) Remove(*joint);
    for (RigidBody* body : gone) {
        std::vector<Collider*> colliders;
        body->gameObject().GetComponents(colliders);
        for (Collider* collider : colliders) Remove(*collider);
        Remove(*body);
    }
    return division;
}

}  // namespace

Transform* OutsideSkeleton(const SkinnedMeshRenderer& renderer, const Sliceable& source) {
    Transform* top = renderer.rootBone.Get();
    for (std::size_t b = 0; !top && b < renderer.bones.size(); ++b) top = renderer.bones[b].Get();
    if (!top) return nullptr;
    while (top->parent() && IsBoneOf(renderer, top->parent())) top = top->parent();
    return top->IsChildOf(source.transform()) ? nullptr : top;
}

void MakeSkinnedPiece(GameObject& copy, std::shared_ptr<Mesh> mesh, const SlicePlane& worldPlane,
                      bool positiveSide, Transform* outsideSkeleton) {
    auto* renderer = copy.GetComponent<SkinnedMeshRenderer>();
    if (outsideSkeleton) {
        // The copy's bones still name the whole's skeleton: give the piece its own.
        GameObject& skeleton = copy.world().Instantiate(outsideSkeleton->gameObject(), &copy.transform());
        skeleton.transform().SetPositionAndRotation(outsideSkeleton->position(), outsideSkeleton->rotation());
        for (Handle<Transform>& bone : renderer->bones)
            bone = Counterpart(bone.Get(), *outsideSkeleton, skeleton.transform());
        renderer->rootBone = Counterpart(renderer->rootBone.Get(), *outsideSkeleton, skeleton.transform());
    }
    renderer->sharedMesh = mesh;
    const Division division = DivideBodies(copy, worldPlane, positiveSide);
    if (division.kept > 0) return;
    // A piece that holds no skeleton body (a hand cut off at the wrist) would
    // hang in the air when the pieces are set free: it gets a body of its own.
    auto& hull = copy.AddComponent<MeshCollider>();
    hull.sharedMesh = mesh;
    hull.SetEnabled(false);
    hull.SetEnabled(true);
    copy.AddComponent<RigidBody>().isKinematic = division.kinematic;
}

}  // namespace engine
