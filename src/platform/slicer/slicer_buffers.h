#pragma once
// The scratch a cut works in, kept by the slicer from one cut to the next so
// that a warm cut allocates nothing, and the records it holds.

#include <bit>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"
#include "platform/slicer/cap_tessellator.h"
#include "platform/slicer/crossing_edges.h"
#include "platform/slicer/flat_table.h"
#include "platform/slicer/mesh_slicer.h"

namespace engine {

namespace detail {

constexpr std::uint32_t kNone = 0xffffffffu;

/// The new vertex on a source edge that crosses the plane, in both pieces.
struct EdgeSplit {
    std::uint32_t negative = kNone;
    std::uint32_t positive = kNone;
    std::uint32_t point = kNone;
};

/// A directed edge of the section, in the winding of the piece triangle it borders.
struct Segment {
    std::uint32_t from, to;
};

struct EdgeHash {
    std::uint64_t operator()(std::uint64_t key) const {
        return (key ^ (key >> 29)) * 0x9e3779b97f4a7c15ull >> 20;
    }
};

struct PositionKey {
    std::uint32_t bits[3]{};
    friend bool operator==(const PositionKey&, const PositionKey&) = default;
};

struct PositionHash {
    std::uint64_t operator()(const PositionKey& key) const {
        std::uint64_t h = key.bits[0] * 0x9e3779b97f4a7c15ull;
        h ^= (h >> 31) ^ (std::uint64_t(key.bits[1]) * 0xc2b2ae3d27d4eb4full);
        h ^= (h >> 29) ^ (std::uint64_t(key.bits[2]) * 0x165667b19e3779f9ull);
        return h ^ (h >> 32);
    }
};

inline PositionKey KeyOf(glm::vec3 p) {
    // +0 and −0 are the same place.
    PositionKey key;
    for (int i = 0; i < 3; ++i) key.bits[i] = p[i] == 0.0f ? 0u : std::bit_cast<std::uint32_t>(p[i]);
    return key;
}

/// A source vertex on the plane: it is copied into both pieces.
struct PlaneVertex {
    std::uint32_t vertex[2];  ///< its index in the negative and the positive piece
    std::uint32_t point;      ///< its section point on the direct path, kNone until asked for
};

/// The crossing edges met so far at one source vertex below the plane: the
/// first of their points, the rest linked through their `PointEdge`. Valid
/// only when `stamp` is the current cut's, so the table is never cleared.
struct VertexEdges {
    std::uint32_t stamp = 0;
    std::uint32_t first = kNone;
};

/// A point's edge, for the search among those of the same lower vertex: the
/// edge's vertex above the plane and the next point of that lower vertex.
struct PointEdge {
    std::uint32_t above;
    std::uint32_t nextAtVertex;
};

/// A point's vertex in each piece, side by side: the split loop writes and
/// reads both through one address.
struct PieceVertices {
    std::uint32_t in[2];
};

/// A triangle's three source vertices.
struct Corners {
    std::uint32_t index[3];
};

// Per-point flags of the chained section.
constexpr std::uint8_t kHasIn = 1, kWelded = 2, kVisited = 4;

/// Grows `list` to at least `size` entries; never shrinks it, so a warm cut zeroes nothing.
template <class T>
void GrowTo(std::vector<T>& list, std::size_t size) {
    if (list.size() < size) list.resize(size);
}

}  // namespace detail

struct MeshSlicer::Buffers {
    // Per source vertex its side code, then a 0 that ends the last run.
    std::vector<std::uint8_t> sides;
    // Per source vertex its index in its side's piece (on the plane: in `planeVertices`).
    std::vector<std::uint32_t> remap;
    std::vector<detail::PlaneVertex> planeVertices;
    std::vector<std::uint32_t> runStarts;  // first vertex of each run of source vertices on one side

    // The triangles not wholly off the plane on one side, copied while the
    // triangle pass has them at hand: read again from the source list later,
    // they would have left the cache by then on a large mesh.
    std::vector<detail::Corners> straddling;
    std::vector<std::size_t> straddleEnd;  // per submesh: end of its entries in `straddling`
    std::vector<std::size_t> wholeEnd[2];  // per submesh: indices of whole triangles in each piece

    // Points of the section, for loops and caps (weights only for skinned sources).
    std::vector<glm::vec3> pointPositions;
    std::vector<BoneWeights> pointWeights;

    // Direct path: points found through the crossing edges' lower vertex, chained by `next`.
    std::vector<detail::VertexEdges> vertexEdges;  // per source vertex
    std::uint32_t stamp = 0;                       // this cut's, for `vertexEdges`
    std::vector<detail::PointEdge> pointEdges;
    std::vector<detail::PieceVertices> pointVertices;
    std::vector<std::uint32_t> touching;  // straddling triangles with a corner on the plane
    std::vector<std::uint32_t> next;      // the next point round the negative piece's section
    std::vector<std::uint8_t> pointFlags;
    std::vector<std::uint32_t> chainStarts, chainEnds;  // points with no way in, with no way on
    // The vertices on crossing edges, alike in both pieces, which take them as one block.
    // They are interpolated straight into the negative piece, which the positive copies.
    std::vector<detail::EdgeCut> splitCuts;  // their edges, from below to above, and where they cross
    std::vector<std::uint32_t> splitPoint;   // a split vertex's point of the section

    // General path: points welded by position, loops built from segments.
    detail::FlatTable<std::uint64_t, detail::EdgeSplit, detail::EdgeHash> edges;
    detail::FlatTable<detail::PositionKey, std::uint32_t, detail::PositionHash> pointsByPosition;
    std::vector<detail::Segment> segments[2];

    // Loop building and caps, reused for each piece.
    std::vector<std::uint32_t> outStart, outOrder, cursor;
    std::vector<std::uint8_t> used;
    std::vector<std::uint32_t> loopIndices, loopStarts, capTriangles, capVertexOf;
    std::vector<float> loopX, loopY;  // a loop's points in the plane's coordinates
    CapTessellator tessellator;
};

}  // namespace engine
