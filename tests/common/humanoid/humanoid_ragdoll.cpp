/*
 * Assembles a humanoid in passes over the rig table: first the transforms, then a sum of bone
 * volumes, then a collider, body and joint for each main bone, and last the skinned renderer.
 * Every pass relies on the rig listing parents before children, because a bone looks up its
 * parent's transform and body by index. The volume sum has to be complete before any mass can be
 * set. The only state kept between calls is the cached mesh.
 */
#include "common/humanoid/humanoid_ragdoll.h"

#include <string>

#include "platform/physics/capsule_collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/world.h"

namespace engine {

namespace {

/// One shared mesh for every humanoid: copies of a template draw the same data.
std::shared_ptr<Mesh> SharedHumanoidMesh(int segments) {
    // Only the latest segment count is cached: asking for 8, 12 and 8 again builds three meshes.
    // Humanoids already built keep theirs through the shared pointer. An edit to the mesh shows on
    // each humanoid that shares it.
    static std::shared_ptr<Mesh> cached;
    static int cachedSegments = 0;
    if (!cached || cachedSegments != segments) {
        cached = std::make_shared<Mesh>(MakeHumanoid(segments));
        cachedSegments = segments;
    }
    return cached;
}

int DominantAxis(glm::vec3 v) {
    glm::vec3 a = glm::abs(v);
    // Sign is ignored and ties go to the earlier axis: (0.1, -0.4, 0) gives 1, (1, 1, 0) gives 0,
    // and a zero vector gives 0.
    return a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
}

// A lower leg's joint with the bone above it is the knee, so the lower bone stands for it.
bool IsKnee(HumanBodyBones bone) {
    return bone == HumanBodyBones::LeftLowerLeg || bone == HumanBodyBones::RightLowerLeg;
}

bool IsElbowOrKnee(HumanBodyBones bone) {
    return bone == HumanBodyBones::LeftLowerArm || bone == HumanBodyBones::RightLowerArm || IsKnee(bone);
}

}  // namespace

bool IsRagdollBone(HumanBodyBones bone) {
    // A bone the rig lacks is rejected first. Beyond that only hands and feet are excluded, so any
    // other bone added to the rig gets a body by default.
    if (HumanoidRigIndex(bone) < 0) return false;
    switch (bone) {
        case HumanBodyBones::LeftHand:
        case HumanBodyBones::RightHand:
        case HumanBodyBones::LeftFoot:
        case HumanBodyBones::RightFoot:
            return false;
        default:
            return true;
    }
}

Humanoid BuildHumanoid(World& world, glm::vec3 position, glm::quat rotation, const HumanoidSettings& settings,
                       Transform* parent) {
    const auto& rig = HumanoidRig();
    Humanoid humanoid;
    humanoid.root = &world.CreateObject("Humanoid", parent);
    humanoid.root->transform().SetPositionAndRotation(position, rotation);
    humanoid.root->layer = settings.layer;

    // Bones first, all at rest, so colliders and joints see the rest pose.
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        const RigBone& bone = rig[i];
        Transform* boneParent = bone.parent < 0 ? &humanoid.root->transform() : humanoid.bones[bone.parent];
        GameObject& object = world.CreateObject(std::string(bone.name()), boneParent);
        object.layer = settings.layer;
        glm::vec3 parentRest = bone.parent < 0 ? glm::vec3(0.0f) : rig[bone.parent].restPosition;
        // Rest positions are measured from the root, so the parent's is subtracted: a parent at
        // height 1.0 and a bone at 1.2 give a local 0.2. This works because bones get no rest
        // rotation, which also lets rest-pose directions serve as local ones below.
        object.transform().SetLocalPosition(bone.restPosition - parentRest);
        humanoid.bones[i] = &object.transform();
    }

    // Radius squared times length stands in for volume. Constant factors are left out because only
    // the ratios between bones are used.
    float totalVolume = 0.0f;
    for (int i = 0; i < kHumanoidBoneCount; ++i)
        if (IsRagdollBone(rig[i].bone))
            totalVolume += rig[i].capsuleRadius * rig[i].capsuleRadius * rig[i].capsuleLength;

    // Indexed like the rig; null marks a bone without a body, which the search for a joint partner
    // depends on.
    std::array<RigidBody*, kHumanoidBoneCount> bodyOf{};
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        if (!IsRagdollBone(rig[i].bone)) continue;
        const RigBone& bone = rig[i];
        GameObject& object = humanoid.bones[i]->gameObject();
        glm::vec3 along = bone.restTail - bone.restPosition;
        Collider* collider = nullptr;
        if (bone.bone == HumanBodyBones::Head) {
            auto& sphere = object.AddComponent<SphereCollider>();
            sphere.radius = bone.capsuleRadius;
            sphere.center = along * 0.5f;
            collider = &sphere;
        } else {
            auto& capsule = object.AddComponent<CapsuleCollider>();
            capsule.radius = bone.capsuleRadius;
            // The height includes both round caps, so it cannot be less than the diameter: radius
            // 0.1 and length 0.15 give 0.2, in effect a sphere.
            capsule.height = std::max(bone.capsuleLength, 2.0f * bone.capsuleRadius);
            // A capsule can only lie along a local axis, so a slanted bone gets the nearest one.
            capsule.direction = DominantAxis(along);
            capsule.center = along * 0.5f;
            collider = &capsule;
        }
        collider->SetEnabled(settings.collidersEnabled);
        auto& body = object.AddComponent<RigidBody>();
        float volume = bone.capsuleRadius * bone.capsuleRadius * bone.capsuleLength;
        // With a total of 60 kg, a bone holding a fifth of the summed volume weighs 12 kg. If the
        // sum is zero each body gets 1 kg, avoiding a division by zero.
        body.mass = totalVolume > 0.0f ? settings.totalMass * volume / totalVolume : 1.0f;
        body.isKinematic = settings.kinematic;
        body.angularDrag = 0.5f;
        bodyOf[i] = &body;
        // Both lists grow together, so an index in one matches the other, but it is not a rig
        // index since bodiless bones are skipped.
        humanoid.bodies.push_back(&body);
        humanoid.colliders.push_back(collider);

        // Climbs past ancestors without a body to the nearest one that has one. If there is none,
        // the bone stays unjointed; the continue skips the rest of the loop, so work needed for
        // every body belongs above it.
        int up = bone.parent;
        while (up >= 0 && !bodyOf[up]) up = rig[up].parent;
        if (up < 0) continue;
        // Normalizing a zero-length bone would give NaN, so such a bone falls back to up.
        glm::vec3 axis = glm::length(along) > 0.0f ? glm::normalize(along) : glm::vec3(0, 1, 0);
        if (IsElbowOrKnee(bone.bone)) {
            // Elbows and knees bend about the body's sideways axis only.
            auto& hinge = object.AddComponent<HingeJoint>();
            hinge.connectedBody = bodyOf[up];
            hinge.axis = glm::vec3(1, 0, 0);
            hinge.useLimits = true;
            const bool knee = IsKnee(bone.bone);
            // Both hinges turn about +X, but knees and elbows fold opposite ways: knees from 0 to
            // 130 degrees, elbows from -130 to 0.
            hinge.minAngle = knee ? 0.0f : -130.0f;
            hinge.maxAngle = knee ? 130.0f : 0.0f;
        } else {
            auto& joint = object.AddComponent<CharacterJoint>();
            joint.connectedBody = bodyOf[up];
            joint.axis = axis;
            // The swing axis must not run parallel to the main axis. Z serves unless the bone
            // itself points nearly along Z, as with a z of 0.95, where X takes over.
            joint.swingAxis = std::abs(axis.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        }
    }
    // The rig must contain a spine: an index of -1 cast to size_t would fall far outside the
    // array.
    humanoid.spine = bodyOf[std::size_t(HumanoidRigIndex(HumanBodyBones::Spine))];

    auto& renderer = humanoid.root->AddComponent<SkinnedMeshRenderer>();
    renderer.sharedMesh = SharedHumanoidMesh(settings.segments);
    // Skin weights refer to bones by their place in this list, so it has to stay in rig order.
    for (Transform* bone : humanoid.bones) renderer.bones.emplace_back(bone);
    renderer.rootBone = humanoid.Bone(HumanBodyBones::Hips);
    humanoid.renderer = &renderer;
    return humanoid;
}

}  // namespace engine
