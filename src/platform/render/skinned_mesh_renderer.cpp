/*
 * Deforms the shared mesh by the current bones on the CPU. BakeMesh writes the whole pose into a
 * caller's mesh and bounds measures only its positions; both get each vertex from Skin, so they
 * agree on the pose. The work is done in the renderer's local space, and the shared mesh itself is
 * only read.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include <limits>

#include "platform/scene/transform.h"

namespace engine {

namespace {

template <class Vector>
void CopyInto(std::vector<Vector>& to, const std::vector<Vector>& from) {
    to.assign(from.begin(), from.end());  // keeps capacity when it fits
}

}  // namespace

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    if (!sharedMesh) {
        out.Clear();
        return;
    }
    const Mesh& source = *sharedMesh;
    CopyInto(out.vertices, source.vertices);
    CopyInto(out.normals, source.normals);
    CopyInto(out.uv, source.uv);
    CopyInto(out.boneWeights, source.boneWeights);
    CopyInto(out.bindPoses, source.bindPoses);
    // The submesh list must have its final length before the loop indexes into it.
    out.ResetSubmeshes(source.submeshes.size());
    for (std::size_t s = 0; s < source.submeshes.size(); ++s) CopyInto(out.submeshes[s], source.submeshes[s]);

    if (source.IsSkinned()) {
        const glm::mat4 worldToLocal = transform().worldToLocalMatrix();
        for (std::size_t v = 0; v < source.vertices.size(); ++v) {
            const SkinnedVertex skinned = Skin(v, worldToLocal);
            out.vertices[v] = skinned.position;
            if (source.HasNormals()) {
                // Blended normals are shorter than unit length when bones disagree and can cancel
                // to zero; the rest normal then stands in, avoiding a division by zero.
                const float length = glm::length(skinned.normal);
                out.normals[v] = length > 0.0f ? skinned.normal / length : source.normals[v];
            }
        }
    }
    // Has to follow the skinning, since BakedBounds relies on these bounds matching the pose.
    out.RecalculateBounds();
}

// Sums each influence's result times its weight. The sum is not divided by the total weight, so a
// vertex keeps its proper place only if its weights add up to 1.
SkinnedMeshRenderer::SkinnedVertex SkinnedMeshRenderer::Skin(std::size_t v,
                                                             const glm::mat4& worldToLocal) const {
    const Mesh& source = *sharedMesh;
    const BoneWeights& influence = source.boneWeights[v];
    const glm::vec3 restNormal = source.HasNormals() ? source.normals[v] : glm::vec3(0.0f);
    const std::size_t boneCount = source.bindPoses.size();
    SkinnedVertex skinned{glm::vec3(0.0f), glm::vec3(0.0f)};
    for (int k = 0; k < BoneWeights::kMaxBones; ++k) {
        const float weight = influence.weights[k];
        if (weight <= 0.0f) continue;
        const std::size_t bone = influence.bones[k];
        // The index must fit both lists, since the bone is read from one and its bind pose from
        // the other.
        const Transform* boneTransform =
            bone < bones.size() && bone < boneCount ? bones[bone].Get() : nullptr;
        if (!boneTransform) {
            // With weights 0.75 and 0.25 and the second bone absent, the result is 0.75 of the
            // skinned position plus 0.25 of the rest position. Skipping the share instead would
            // pull the vertex towards the origin.
            skinned.position += weight * source.vertices[v];
            skinned.normal += weight * restNormal;
            continue;
        }
        // Skin matrix of the bone: renderer space <- world <- bone <- mesh (bind pose).
        const glm::mat4 skin = worldToLocal * boneTransform->localToWorldMatrix() * source.bindPoses[bone];
        // The fourth component 1 lets the matrix move the position; the 0 below keeps translation
        // out of the normal.
        skinned.position += weight * glm::vec3(skin * glm::vec4(source.vertices[v], 1.0f));
        skinned.normal += weight * glm::vec3(skin * glm::vec4(restNormal, 0.0f));
    }
    return skinned;
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh) return Renderer::bounds();
    const Mesh& source = *sharedMesh;
    if (source.vertices.empty()) return WorldBoundsOf({});
    // Asked by aiming, as often as every frame: the box of the
    // skinned positions, with no mesh to bake into.
    const bool skinned = source.IsSkinned();
    const glm::mat4 worldToLocal = transform().worldToLocalMatrix();
    Bounds box;
    for (std::size_t v = 0; v < source.vertices.size(); ++v) {
        const glm::vec3 position = skinned ? Skin(v, worldToLocal).position : source.vertices[v];
        // The first vertex sets both ends, so the box's initial values cannot widen the result.
        box.min = v == 0 ? position : glm::min(box.min, position);
        box.max = v == 0 ? position : glm::max(box.max, position);
    }
    // Boxing locally and then transforming follows the same route as BakedBounds, so the two
    // match; the result can be looser than a box around the world positions.
    return WorldBoundsOf(box);
}

}  // namespace engine
