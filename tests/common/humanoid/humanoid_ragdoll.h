#pragma once
// Builds the procedural humanoid as scene objects: a root, one transform per
// rig bone (parents before children), the skinned low-poly body on the root,
// and a rigid body with a collider on each main bone (hips, spine, head,
// upper and lower arms and legs) joined to its parent's body for a ragdoll.
// Hands and feet ride on their lower limb. Tests and benchmarks build their
// characters and ragdoll piles with it.

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh_kit.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;
class SkinnedMeshRenderer;
class Transform;
class World;

struct HumanoidSettings {
    float totalMass = 60.0f;  ///< kilograms, spread over the bodies by collider volume
    bool kinematic = true;    ///< bodies start kinematic (animated); false starts as a ragdoll
    bool collidersEnabled = true;
    int layer = 0;     ///< physics layer of every bone
    int segments = 8;  ///< mesh resolution around each limb
};

struct Humanoid {
    GameObject* root = nullptr;
    std::array<Transform*, kHumanoidBoneCount> bones{};  ///< in rig order
    std::vector<RigidBody*> bodies;                      ///< main bones, parents first
    std::vector<Collider*> colliders;                    ///< one per body, same order
    SkinnedMeshRenderer* renderer = nullptr;
    RigidBody* spine = nullptr;

    /// The bone's transform, or null for a bone the rig does not have.
    Transform* Bone(HumanBodyBones bone) const {
        const int index = HumanoidRigIndex(bone);
        return index < 0 ? nullptr : bones[std::size_t(index)];
    }
};

/// True for the bones that carry a body.
bool IsRagdollBone(HumanBodyBones bone);
/// Creates the humanoid at `position` facing `rotation`'s +Z, under `parent` if given.
Humanoid BuildHumanoid(World& world, glm::vec3 position, glm::quat rotation,
                       const HumanoidSettings& settings = {}, Transform* parent = nullptr);

}  // namespace engine
