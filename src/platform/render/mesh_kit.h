#pragma once
// Procedural closed meshes: primitives for props, bullets and tests, and a
// low-poly humanoid skinned to a fixed bone rig that the character templates
// and ragdolls build on. Every mesh is closed: welded by position, each edge
// is shared by exactly two triangles, and triangles wind counter-clockwise
// seen from outside. Primitives are centred on the origin, axis along +Y.

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/animation/humanoid_bones.h"
#include "platform/render/mesh.h"

namespace engine {

/// Box of `size` (units per axis); 24 vertices, flat normals per face.
Mesh MakeBox(glm::vec3 size);
/// UV sphere; `segments` around Y (>= 3), `rings` from pole to pole (>= 2).
Mesh MakeSphere(float radius, int segments = 24, int rings = 12);
/// Capsule `height` units tip to tip (>= 2·radius); `rings` per hemisphere.
Mesh MakeCapsule(float radius, float height, int segments = 16, int rings = 4);
/// Cylinder with flat caps; `height` units along Y.
Mesh MakeCylinder(float radius, float height, int segments = 16);
/// Torus around Y: `major` units from the axis to the tube's centre, `minor` the
/// tube's radius; `around` × `tube` quads, smooth normals, uvs along both circles.
Mesh MakeTorus(float major, float minor, int around = 32, int tube = 16);
/// Moves positions by `transform` and normals by its rotation part.
void TransformMesh(Mesh& mesh, const glm::mat4& transform);

/// Bones in the humanoid rig: the body's main bones (no chest, neck or shoulders).
inline constexpr int kHumanoidBoneCount = 15;

/// One bone of the rig at rest. Rest rotations are identity, so a bone's
/// frame is its rest position translated; its bind pose is the inverse.
struct RigBone {
    HumanBodyBones bone;     ///< which bone of the body it is
    int parent;              ///< index into the rig, −1 for the root (hips)
    glm::vec3 restPosition;  ///< joint in model space, units (feet at y = 0, facing +Z)
    glm::vec3 restTail;      ///< end of the bone (the child joint or the tip), units
    float capsuleRadius;     ///< suggested ragdoll capsule radius, units
    float capsuleLength;     ///< suggested ragdoll capsule length tip to tip, units

    std::string_view name() const { return HumanBodyBoneName(bone); }  ///< "Hips", "LeftUpperArm", ...
};

/// The humanoid rig, parents before children: about 1.8 units tall, feet at
/// y = 0, facing +Z, its left side towards +X, arms hanging beside the body.
/// A bone's index in the rig is its bone index in the humanoid's skin.
const std::array<RigBone, kHumanoidBoneCount>& HumanoidRig();
/// Index in the rig of `bone`, or −1 for a bone the rig does not have.
int HumanoidRigIndex(HumanBodyBones bone);
/// Index in the rig of the bone called `name`, or −1.
int FindHumanoidBone(std::string_view name);
/// Bind poses of the rig (model space to bone space), one per bone.
std::array<glm::mat4, kHumanoidBoneCount> HumanoidBindPoses();
/// Low-poly humanoid: one closed part per bone (boxes for hips, torso, hands
/// and feet, a sphere for the head, capsules for the limbs), parts apart from
/// each other; vertices near a joint blend into the parent bone; weights sum
/// to 1. `segments` is the resolution around each limb (>= 3).
Mesh MakeHumanoid(int segments = 8);

}  // namespace engine
