#pragma once
// Interpolate cut edges: where a source edge that crosses the cutting plane
// meets it, and the vertex attributes there. An edge is always cut from the
// same end (the direct path takes the end below the plane, the general path
// the end that comes first by position), so that the faces sharing it, and
// the edges of a seam, get the same bits and their points can be welded.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace engine::detail {

/// Where a source edge crossing the plane meets it: at `t` from `from` to `to`.
struct EdgeCut {
    std::uint32_t from, to;
    float t;
};

/// Cuts the edge from `from` to `to`, whose ends lie on opposite sides (off
/// the plane, so the distances need no snapping), into `cut`, and puts the
/// point in `at`.
inline void CutEdgeFrom(const glm::vec3* positions, std::uint32_t from, std::uint32_t to, glm::vec3 normal,
                        float offset, EdgeCut& cut, glm::vec3& at) {
    const glm::vec3 p0 = positions[from], p1 = positions[to];
    const float d0 = glm::dot(normal, p0) - offset, d1 = glm::dot(normal, p1) - offset;
    const float t = d0 / (d0 - d1);
    at = p0 + (p1 - p0) * t;
    cut = {from, to, t};
}

/// Lexicographic order of positions.
inline bool Before(glm::vec3 a, glm::vec3 b) {
    return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z < b.z)));
}

/// Cuts the edge (a, b) given in either order from the end that comes first by position.
inline void CutEdge(const glm::vec3* positions, std::uint32_t a, std::uint32_t b, glm::vec3 normal,
                    float offset, EdgeCut& cut, glm::vec3& at) {
    if (Before(positions[b], positions[a])) return CutEdgeFrom(positions, b, a, normal, offset, cut, at);
    CutEdgeFrom(positions, a, b, normal, offset, cut, at);
}

/// The normal at `cut`, unit length unless both ends' normals cancel there.
inline glm::vec3 LerpNormal(const glm::vec3* normals, const EdgeCut& cut) {
    const glm::vec3 normal = normals[cut.from] * (1.0f - cut.t) + normals[cut.to] * cut.t;
    const float length2 = glm::dot(normal, normal);
    return length2 > 1e-24f ? normal * (1.0f / std::sqrt(length2)) : normals[cut.from];
}

inline glm::vec2 LerpUv(const glm::vec2* uv, const EdgeCut& cut) {
    return uv[cut.from] * (1.0f - cut.t) + uv[cut.to] * cut.t;
}

inline BoneWeights MixWeights(const BoneWeights* weights, const EdgeCut& cut) {
    return BoneWeights::Mix(weights[cut.from], weights[cut.to], cut.t);
}

/// A source's vertex attributes (normals and uv may be null: absent).
struct VertexStreams {
    const glm::vec3* positions;
    const glm::vec3* normals;
    const glm::vec2* uv;
};

/// Where the cut vertices go: one entry per cut (normals and uv as the source has them).
struct CutVertexStreams {
    glm::vec3* positions;
    glm::vec3* normals;
    glm::vec2* uv;
};

/// Cuts the `count` edges of `cuts` (each from its end below the plane
/// dot(normal, p) == offset): sets each one's `t` and writes its point, and
/// its normal and texture coordinates where the source has them, to `out`.
inline void CutEdges(EdgeCut* cuts, std::size_t count, const VertexStreams& in, glm::vec3 normal,
                     float offset, CutVertexStreams out) {
    for (std::size_t k = 0; k < count; ++k) {
        EdgeCut& cut = cuts[k];
        CutEdgeFrom(in.positions, cut.from, cut.to, normal, offset, cut, out.positions[k]);
        if (in.normals) out.normals[k] = LerpNormal(in.normals, cut);
        if (in.uv) out.uv[k] = LerpUv(in.uv, cut);
    }
}

}  // namespace engine::detail
