#pragma once
// Triangle meshes as plain data: what renderers draw, what the slicer cuts and
// what the procedural kit builds. Attributes are parallel arrays indexed by
// vertex; an attribute array is either empty (absent) or one entry per vertex.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// Axis-aligned box; `min` > `max` on some axis means empty.
struct Bounds {
    glm::vec3 min{0.0f};  ///< units, world or mesh space of the owner
    glm::vec3 max{0.0f};  ///< units

    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }  ///< units per axis
    bool Contains(glm::vec3 point, float tolerance = 0.0f) const;
};

/// Skin influences of one vertex: up to four bones, weights summing to 1.
struct BoneWeights {
    static constexpr int kMaxBones = 4;
    std::array<std::uint16_t, kMaxBones> bones{};  ///< indices into the mesh's bind poses
    std::array<float, kMaxBones> weights{};        ///< 0..1 each; unused slots weigh 0

    static BoneWeights Single(std::uint16_t bone);  ///< all weight on one bone
    float Sum() const;
    /// Scales the weights to sum to 1; all-zero weights become {bone 0: 1}.
    void Normalize();
    /// a·(1−t) + b·t, merged per bone, the four largest kept, renormalised.
    static BoneWeights Mix(const BoneWeights& a, const BoneWeights& b, float t);
};

/// Vertices, attributes and one index list per submesh (one material each).
class Mesh {
public:
    std::vector<glm::vec3> vertices;                    ///< positions, units
    std::vector<glm::vec3> normals;                     ///< unit vectors; empty or one per vertex
    std::vector<glm::vec2> uv;                          ///< texture coordinates; empty or one per vertex
    std::vector<BoneWeights> boneWeights;               ///< empty (rigid) or one per vertex
    std::vector<glm::mat4> bindPoses;                   ///< per bone: mesh space to bone space at rest
    std::vector<std::vector<std::uint32_t>> submeshes;  ///< triangle lists, three indices per triangle
    Bounds bounds;                                      ///< valid after RecalculateBounds

    std::size_t VertexCount() const { return vertices.size(); }
    std::size_t TriangleCount() const;  ///< over all submeshes
    std::size_t SubmeshTriangleCount(std::size_t submesh) const;
    bool HasNormals() const { return !normals.empty(); }
    bool HasUv() const { return !uv.empty(); }
    bool IsSkinned() const { return !boneWeights.empty(); }

    /// Empties every array but keeps their capacity (and the submesh lists).
    void Clear();
    /// Makes exactly `count` submeshes, each empty, keeping existing capacity.
    void ResetSubmeshes(std::size_t count);
    /// Bounds of all vertices (a zero box at the origin when there are none).
    void RecalculateBounds();
    /// Appends `other` (its submesh i joins submesh i); bind poses must agree.
    void Append(const Mesh& other);
    /// True when attribute sizes agree and every index names a vertex.
    bool IsConsistent() const;
};

}  // namespace engine
