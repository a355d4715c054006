#pragma once
// Draws a skinned mesh deformed by a rig of bone transforms. Bone i of
// `bones` goes with bind pose i of the mesh. The mesh is shared: every copy of
// a character template draws the same data with its own bones.

#include <memory>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/scene/handle.h"

namespace engine {

class Transform;

class SkinnedMeshRenderer final : public Renderer {
    ENGINE_COMPONENT(SkinnedMeshRenderer)
public:
    std::shared_ptr<Mesh> sharedMesh;      ///< the skinned mesh (bone weights and bind poses)
    std::vector<Handle<Transform>> bones;  ///< one per bind pose; a destroyed bone reads as absent
    Handle<Transform> rootBone;            ///< the rig's root (hips); optional

    /// Writes the current pose into `out` in this renderer's local space
    /// (positions and normals skinned, other attributes copied). `out` keeps
    /// its capacity, so baking into the same mesh every frame does not allocate.
    /// A vertex weighted to an absent bone keeps its rest position for that share.
    void BakeMesh(Mesh& out) const;
    /// World box of the pose, computed from the current bones without a scratch mesh.
    Bounds bounds() const override;
    /// World box of `baked`, a pose BakeMesh wrote just now: what bounds() gives, without skinning again.
    Bounds BakedBounds(const Mesh& baked) const { return WorldBoundsOf(baked.bounds); }

private:
    struct SkinnedVertex {
        glm::vec3 position;
        glm::vec3 normal;  // not normalised; zero without normals
    };
    /// Vertex `v` of the shared mesh under the current bones, in this renderer's space.
    SkinnedVertex Skin(std::size_t v, const glm::mat4& worldToLocal) const;
};

}  // namespace engine
