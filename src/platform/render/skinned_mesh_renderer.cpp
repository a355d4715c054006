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
    out.ResetSubmeshes(source.submeshes.size());
    for (std::size_t s = 0; s < source.submeshes.size(); ++s) CopyInto(out.submeshes[s], source.submeshes[s]);

    if (source.IsSkinned()) {
        // Skin matrix of bone b: renderer space ← world ← bone ← mesh (bind pose).
        glm::mat4 worldToLocal = transform().worldToLocalMatrix();
        const std::size_t boneCount = source.bindPoses.size();
        for (std::size_t v = 0; v < source.vertices.size(); ++v) {
            const BoneWeights& influence = source.boneWeights[v];
            glm::vec3 position{0.0f};
            glm::vec3 normal{0.0f};
            const glm::vec3 restNormal = source.HasNormals() ? source.normals[v] : glm::vec3(0.0f);
            for (int k = 0; k < BoneWeights::kMaxBones; ++k) {
                float weight = influence.weights[k];
                if (weight <= 0.0f) continue;
                std::size_t bone = influence.bones[k];
                Transform* boneTransform =
                    bone < bones.size() && bone < boneCount ? bones[bone].Get() : nullptr;
                if (!boneTransform) {
                    position += weight * source.vertices[v];
                    normal += weight * restNormal;
                    continue;
                }
                glm::mat4 skin = worldToLocal * boneTransform->localToWorldMatrix() * source.bindPoses[bone];
                position += weight * glm::vec3(skin * glm::vec4(source.vertices[v], 1.0f));
                normal += weight * glm::vec3(skin * glm::vec4(restNormal, 0.0f));
            }
            out.vertices[v] = position;
            if (source.HasNormals()) {
                float length = glm::length(normal);
                out.normals[v] = length > 0.0f ? normal / length : restNormal;
            }
        }
    }
    out.RecalculateBounds();
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh) return Renderer::bounds();
    // Bounds are asked rarely (aiming, culling in the window): baking into a
    // scratch mesh is the honest answer and keeps the renderer stateless.
    Mesh baked;
    BakeMesh(baked);
    return WorldBoundsOf(baked.bounds);
}

}  // namespace engine
