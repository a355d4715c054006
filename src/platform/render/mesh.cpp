/*
 * Implements the mesh data operations: skin weight blending, counting, clearing, bounds, merging
 * and a consistency test. Mesh leaves its arrays public, so nothing here runs by itself after an
 * edit; callers that change vertices, including through Append, must call RecalculateBounds before
 * reading bounds. Vertex attributes stay parallel to the positions, and each submesh is a list of
 * indices into them, three per triangle. Weight blending ends in Normalize, which falls back to
 * bone 0 when no weight is left.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include "platform/scene/check.h"

namespace engine {

bool Bounds::Contains(glm::vec3 point, float tolerance) const {
    return glm::all(glm::greaterThanEqual(point, min - tolerance)) &&
           glm::all(glm::lessThanEqual(point, max + tolerance));
}

BoneWeights BoneWeights::Single(std::uint16_t bone) {
    BoneWeights single;
    single.bones[0] = bone;
    single.weights[0] = 1.0f;
    return single;
}

float BoneWeights::Sum() const {
    float sum = 0.0f;
    for (float weight : weights) sum += weight;
    return sum;
}

void BoneWeights::Normalize() {
    const float sum = Sum();
    if (sum <= 0.0f) {
        *this = Single(0);
        // The local sum still holds the old zero or less, so falling through would divide by it.
        return;
    }
    for (float& weight : weights) weight /= sum;
}

BoneWeights BoneWeights::Mix(const BoneWeights& a, const BoneWeights& b, float t) {
    // Up to eight influences, merged per bone, then the four heaviest kept.
    std::array<std::uint16_t, 2 * kMaxBones> bones{};
    std::array<float, 2 * kMaxBones> weights{};
    int count = 0;
    auto add = [&](std::uint16_t bone, float weight) {
        // Unused slots weigh 0 and name bone 0 by default; skipping them keeps that bone from
        // entering as a false influence.
        if (weight <= 0.0f) return;
        for (int i = 0; i < count; ++i) {
            if (bones[i] == bone) {
                weights[i] += weight;
                return;
            }
        }
        bones[count] = bone;
        weights[count] = weight;
        ++count;
    };
    // With t = 0.5, a all on bone 2 and b split evenly over bones 2 and 5, the merge gives 0.5 +
    // 0.25 = 0.75 for bone 2 and 0.25 for bone 5.
    for (int i = 0; i < kMaxBones; ++i) add(a.bones[i], a.weights[i] * (1.0f - t));
    for (int i = 0; i < kMaxBones; ++i) add(b.bones[i], b.weights[i] * t);
    BoneWeights mixed;
    for (int slot = 0; slot < kMaxBones && count > 0; ++slot) {
        const int heaviest =
            int(std::max_element(weights.begin(), weights.begin() + count) - weights.begin());
        mixed.bones[slot] = bones[heaviest];
        mixed.weights[slot] = weights[heaviest];
        --count;
        // The last live entry fills the gap, so the next search covers only influences not yet
        // taken.
        bones[heaviest] = bones[count];
        weights[heaviest] = weights[count];
    }
    // Influences beyond the fourth are dropped, which can leave the sum below 1.
    mixed.Normalize();
    return mixed;
}

std::size_t Mesh::TriangleCount() const {
    std::size_t indices = 0;
    for (const auto& submesh : submeshes) indices += submesh.size();
    return indices / 3;
}

std::size_t Mesh::SubmeshTriangleCount(std::size_t submesh) const {
    BR_CHECK(submesh < submeshes.size());
    return submeshes[submesh].size() / 3;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    boneWeights.clear();
    bindPoses.clear();
    // Only the inner lists are emptied, so the submesh count survives.
    for (auto& submesh : submeshes) submesh.clear();
    bounds = {};
}

void Mesh::ResetSubmeshes(std::size_t count) {
    submeshes.resize(count);
    for (auto& submesh : submeshes) submesh.clear();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    bounds.min = bounds.max = vertices.front();
    for (const glm::vec3& vertex : vertices) {
        bounds.min = glm::min(bounds.min, vertex);
        bounds.max = glm::max(bounds.max, vertex);
    }
}

void Mesh::Append(const Mesh& other) {
    BR_CHECK(bindPoses.empty() || other.bindPoses.empty() || bindPoses.size() == other.bindPoses.size());
    // An attribute survives only if both sides have it, so the result stays consistent.
    const bool keepNormals = (vertices.empty() || HasNormals()) && other.HasNormals();
    const bool keepUv = (vertices.empty() || HasUv()) && other.HasUv();
    const bool keepWeights = (vertices.empty() || IsSkinned()) && other.IsSkinned();
    // Must be read before the insert: with 8 vertices already here, index 3 of other becomes 11.
    const auto base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    if (keepNormals)
        normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    else
        normals.clear();
    if (keepUv)
        uv.insert(uv.end(), other.uv.begin(), other.uv.end());
    else
        uv.clear();
    if (keepWeights) {
        boneWeights.insert(boneWeights.end(), other.boneWeights.begin(), other.boneWeights.end());
    } else {
        boneWeights.clear();
    }
    if (bindPoses.empty()) bindPoses = other.bindPoses;
    if (submeshes.size() < other.submeshes.size()) submeshes.resize(other.submeshes.size());
    for (std::size_t s = 0; s < other.submeshes.size(); ++s) {
        for (std::uint32_t index : other.submeshes[s]) submeshes[s].push_back(base + index);
    }
}

bool Mesh::IsConsistent() const {
    const std::size_t count = vertices.size();
    if (!normals.empty() && normals.size() != count) return false;
    if (!uv.empty() && uv.size() != count) return false;
    if (!boneWeights.empty() && boneWeights.size() != count) return false;
    for (const auto& submesh : submeshes) {
        if (submesh.size() % 3 != 0) return false;
        for (std::uint32_t index : submesh) {
            if (index >= count) return false;
        }
    }
    for (const BoneWeights& influence : boneWeights) {
        for (std::uint16_t bone : influence.bones) {
            // Unused slots are tested too; their default bone 0 passes whenever there are bind
            // poses.
            if (!bindPoses.empty() && bone >= bindPoses.size()) return false;
        }
    }
    return true;
}

}  // namespace engine
