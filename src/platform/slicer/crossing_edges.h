#pragma once
// Where source edges that cross the cutting plane meet it, and the vertex
// attributes there. The one-edge functions serve the general path; the
// direct path cuts all its edges at once, four to a step in vector
// registers, and its last partial step goes through the same vectors (lanes
// repeating the last edge), so every edge gets the same bits whichever lane
// or step it falls in: the edges of a seam, cut from the same end, must
// agree for their points to be welded.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>

#include "platform/slicer/float4.h"

namespace engine::detail {

/// Where a source edge crossing the plane meets it: at `t` from `from` to `to`.
struct EdgeCut {
    std::uint32_t from, to;
    float t;
};

/// Cuts the edge from `from` to `to`, whose ends lie on opposite sides (off
/// the plane, so the distances need no snapping), into `cut`, and puts the
/// point in `at`. Written out rather than returned, and inlined: returned, the
/// pair of ends went through the stack in two halves.
inline void CutEdgeFrom(const glm::vec3* positions, std::uint32_t from, std::uint32_t to, glm::vec3 normal,
                        float offset, EdgeCut& cut, glm::vec3& at) {
    const glm::vec3 p0 = positions[from], p1 = positions[to];
    const float d0 = glm::dot(normal, p0) - offset, d1 = glm::dot(normal, p1) - offset;
    const float t = d0 / (d0 - d1);
    at = p0 + (p1 - p0) * t;
    cut = {from, to, t};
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

namespace crossing {

/// Lane j holds the point at `points[index[j]]`.
inline Transposed Gather(const glm::vec3* points, const std::uint32_t (&index)[4]) {
    const glm::vec3 a = points[index[0]], b = points[index[1]], c = points[index[2]], d = points[index[3]];
    return {Float4{a.x, b.x, c.x, d.x}, Float4{a.y, b.y, c.y, d.y}, Float4{a.z, b.z, c.z, d.z}};
}

/// Writes the first `count` (1 to 4) lanes to `out`, as points.
inline void Put(const Transposed& lanes, std::size_t count, glm::vec3* out) {
    if (count == 4) return Untranspose(lanes, Floats(out));
    float packed[12];
    Untranspose(lanes, packed);
    std::memcpy(Floats(out), packed, count * sizeof(glm::vec3));
}

/// The same for pairs of coordinates.
inline void Put(Float4 x, Float4 y, std::size_t count, glm::vec2* out) {
    float packed[8];
    Store(packed, __builtin_shufflevector(x, y, 0, 4, 1, 5));
    Store(packed + 4, __builtin_shufflevector(x, y, 2, 6, 3, 7));
    std::memcpy(reinterpret_cast<float*>(out), packed, count * sizeof(glm::vec2));
}

inline Float4 Lerp(Float4 a, Float4 b, Float4 t) { return a * (Splat(1.0f) - t) + b * t; }

/// The step of `count` (1 to 4) cuts from `cuts` on; inlined, so that full
/// steps copy their lanes out with no loops.
[[gnu::always_inline]] inline void CutStep(EdgeCut* cuts, std::size_t count, const VertexStreams& in,
                                           glm::vec3 normal, float offset, const CutVertexStreams& out) {
    std::uint32_t from[4], to[4];
    for (std::size_t j = 0; j < 4; ++j) {
        const EdgeCut& cut = cuts[std::min(j, count - 1)];
        from[j] = cut.from, to[j] = cut.to;
    }
    const Transposed p0 = Gather(in.positions, from), p1 = Gather(in.positions, to);
    auto distance = [&](const Transposed& p) {
        return p.x * Splat(normal.x) + p.y * Splat(normal.y) + p.z * Splat(normal.z) - Splat(offset);
    };
    const Float4 d0 = distance(p0), d1 = distance(p1);
    const Float4 t = d0 / (d0 - d1);
    for (std::size_t j = 0; j < count; ++j) cuts[j].t = t[j];
    Put({p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t, p0.z + (p1.z - p0.z) * t}, count, out.positions);
    if (in.normals) {
        const Transposed n0 = Gather(in.normals, from), n1 = Gather(in.normals, to);
        const Transposed n = {Lerp(n0.x, n1.x, t), Lerp(n0.y, n1.y, t), Lerp(n0.z, n1.z, t)};
        const Float4 length2 = n.x * n.x + n.y * n.y + n.z * n.z;
        const Float4 scale = Splat(1.0f) / Sqrt(length2);
        // Normals that cancel out keep the lower end's.
        const Int4 unit = length2 > Splat(1e-24f);
        Put({unit ? n.x * scale : n0.x, unit ? n.y * scale : n0.y, unit ? n.z * scale : n0.z}, count,
            out.normals);
    }
    if (in.uv) {
        const glm::vec2* uv = in.uv;
        const Float4 u0{uv[from[0]].x, uv[from[1]].x, uv[from[2]].x, uv[from[3]].x};
        const Float4 v0{uv[from[0]].y, uv[from[1]].y, uv[from[2]].y, uv[from[3]].y};
        const Float4 u1{uv[to[0]].x, uv[to[1]].x, uv[to[2]].x, uv[to[3]].x};
        const Float4 v1{uv[to[0]].y, uv[to[1]].y, uv[to[2]].y, uv[to[3]].y};
        Put(Lerp(u0, u1, t), Lerp(v0, v1, t), count, out.uv);
    }
}

}  // namespace crossing

/// Cuts the `count` edges of `cuts` (each from its end below the plane
/// dot(normal, p) == offset): sets each one's `t` and writes its point, and
/// its normal and texture coordinates where the source has them, to `out`.
inline void CutEdges(EdgeCut* cuts, std::size_t count, const VertexStreams& in, glm::vec3 normal,
                     float offset, CutVertexStreams out) {
    auto step = [&](std::size_t k, std::size_t lanes) {
        const CutVertexStreams at = {out.positions + k, out.normals ? out.normals + k : nullptr,
                                     out.uv ? out.uv + k : nullptr};
        crossing::CutStep(cuts + k, lanes, in, normal, offset, at);
    };
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) step(k, 4);
    if (k < count) step(k, count - k);
}

}  // namespace engine::detail
