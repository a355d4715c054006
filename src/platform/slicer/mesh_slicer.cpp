#include "platform/slicer/mesh_slicer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/slicer/cap_tessellator.h"
#include "platform/slicer/convex_fan.h"
#include "platform/slicer/crossing_edges.h"
#include "platform/slicer/flat_table.h"
#include "platform/slicer/position_bounds.h"
#include "platform/slicer/side_codes.h"

namespace engine {

namespace {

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

PositionKey KeyOf(glm::vec3 p) {
    // +0 and −0 are the same place.
    PositionKey key;
    for (int i = 0; i < 3; ++i) key.bits[i] = p[i] == 0.0f ? 0u : std::bit_cast<std::uint32_t>(p[i]);
    return key;
}

/// Lexicographic order of positions.
bool Before(glm::vec3 a, glm::vec3 b) {
    // Bitwise, not short-circuit: which end comes first is as good as random.
    return (a.x < b.x) | ((a.x == b.x) & ((a.y < b.y) | ((a.y == b.y) & (a.z < b.z))));
}

/// `pick ? b : a`, as arithmetic: for picks as good as random from one call
/// to the next, where a branch would be mispredicted half the time.
std::uint32_t Select(bool pick, std::uint32_t a, std::uint32_t b) {
    return a ^ ((a ^ b) & (0u - std::uint32_t(pick)));
}

/// Two unit vectors spanning the plane, for the caps' texture coordinates.
void PlaneAxes(glm::vec3 normal, glm::vec3& u, glm::vec3& v) {
    const glm::vec3 helper = std::abs(normal.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    u = glm::normalize(glm::cross(helper, normal));
    v = glm::cross(normal, u);
}

using detail::kAboveCode;
using detail::kBelowCode;
using detail::kPlaneCode;

/// A source vertex on the plane: it is copied into both pieces.
struct PlaneVertex {
    std::uint32_t vertex[2];  ///< its index in the negative and the positive piece
    std::uint32_t point;      ///< its section point on the direct path, kNone until asked for
};

using detail::CutEdgeFrom;
using detail::EdgeCut;

/// Cuts the edge (a, b) in either order: both faces sharing an edge cut it
/// from the end that comes first by position, so they agree bit for bit.
inline void CutEdge(const glm::vec3* positions, std::uint32_t a, std::uint32_t b, const SlicePlane& plane,
                    EdgeCut& cut, glm::vec3& at) {
    const bool swap = Before(positions[b], positions[a]);
    const std::uint32_t from = Select(swap, a, b), to = a ^ b ^ from;
    CutEdgeFrom(positions, from, to, plane.normal, plane.distance, cut, at);
}

BoneWeights MixWeights(const BoneWeights* weights, const EdgeCut& cut) {
    return BoneWeights::Mix(weights[cut.from], weights[cut.to], cut.t);
}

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

/// The direct path's tables and counts while it splits triangles. The loop
/// over the straddling triangles works on a copy in locals and stores it back
/// after: reached through the cut, every store of an index could have changed
/// a count or a table's address, so each would be read again.
struct SectionCursor {
    VertexEdges* vertexEdges;      // per source vertex
    std::uint32_t stamp;           // this cut's, for `vertexEdges`
    PointEdge* pointEdges;         // per point on an edge
    EdgeCut* splitCuts;            // per split vertex: its edge, from below to above
    std::uint32_t* splitPoint;     // per split vertex: its point
    PieceVertices* pointVertices;  // per point
    std::uint32_t* next;           // per point: the next round the negative piece's section
    std::uint8_t* flags;           // per point
    std::uint32_t sideCount[2];    // source vertices in each piece: split vertices follow them
    std::uint32_t* out[2];         // where each piece's current submesh list is up to
    std::uint32_t points;
    std::uint32_t splits;
    bool fault;  // the section does not chain point to point

    /// The point where the edge from `below` to `above` (on the two sides)
    /// meets the plane; the first lookup makes its vertex, the same in both
    /// pieces, to be interpolated with the others once all are known. The
    /// edge is found among those met at its lower end: a handful at most.
    std::uint32_t EdgePoint(std::uint32_t below, std::uint32_t above) {
        VertexEdges& edges = vertexEdges[below];
        if (edges.stamp != stamp) edges = {stamp, kNone};
        for (std::uint32_t id = edges.first; id != kNone; id = pointEdges[id].nextAtVertex)
            if (pointEdges[id].above == above) return id;
        const std::uint32_t split = splits++;
        const std::uint32_t id = points++;
        splitCuts[split] = {below, above, 0.0f};
        splitPoint[split] = id;
        pointEdges[id] = {above, edges.first};
        edges.first = id;
        next[id] = kNone;
        flags[id] = 0;
        pointVertices[id] = {{sideCount[0] + split, sideCount[1] + split}};
        return id;
    }

    /// Records the negative piece's section edge from → to; a point with two
    /// ways on (or in) is not a simple loop.
    void Link(std::uint32_t from, std::uint32_t to) {
        if (next[from] != kNone || (flags[to] & kHasIn)) {
            fault = true;
            return;
        }
        next[from] = to;
        flags[to] |= kHasIn;
    }

    /// Writes a triangle into the room made for piece `p`'s current submesh.
    void Emit(int p, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        std::uint32_t*& at = out[p];
        at[0] = a, at[1] = b, at[2] = c;
        at += 3;
    }
};

}  // namespace

struct MeshSlicer::Buffers {
    // Per source vertex its side code, then a 0 and room to read a word past the end.
    std::vector<std::uint8_t> sides;
    // Per source vertex its index in its side's piece (on the plane: in `planeVertices`).
    std::vector<std::uint32_t> remap;
    std::vector<PlaneVertex> planeVertices;
    std::vector<std::uint32_t> runStarts;  // first vertex of each run of source vertices on one side

    // The triangles not wholly off the plane on one side, copied while the
    // triangle pass has them at hand: read again from the source list later,
    // they would have left the cache by then on a large mesh.
    std::vector<Corners> straddling;
    std::vector<std::size_t> straddleEnd;  // per submesh: end of its entries in `straddling`
    std::vector<std::size_t> wholeEnd[2];  // per submesh: indices of whole triangles in each piece

    // Points of the section, for loops and caps (weights only for skinned sources).
    std::vector<glm::vec3> pointPositions;
    std::vector<BoneWeights> pointWeights;

    // Direct path: points found through the crossing edges' lower vertex, chained by `next`.
    std::vector<VertexEdges> vertexEdges;  // per source vertex
    std::uint32_t stamp = 0;               // this cut's, for `vertexEdges`
    std::vector<PointEdge> pointEdges;
    std::vector<PieceVertices> pointVertices;
    std::vector<std::uint32_t> touching;  // straddling triangles with a corner on the plane
    std::vector<std::uint32_t> next;      // the next point round the negative piece's section
    std::vector<std::uint8_t> pointFlags;
    std::vector<std::uint32_t> chainStarts, chainEnds;  // points with no way in, with no way on
    // The vertices on crossing edges, alike in both pieces, which take them as one block.
    // They are interpolated straight into the negative piece, which the positive copies.
    std::vector<EdgeCut> splitCuts;         // their edges, from below to above, and where they cross
    std::vector<std::uint32_t> splitPoint;  // a split vertex's point of the section

    // General path: points welded by position, loops built from segments.
    detail::FlatTable<std::uint64_t, EdgeSplit, EdgeHash> edges;
    detail::FlatTable<PositionKey, std::uint32_t, PositionHash> pointsByPosition;
    std::vector<Segment> segments[2];

    // Loop building and caps, reused for each piece.
    std::vector<std::uint32_t> outStart, outOrder, cursor;
    std::vector<std::uint8_t> used;
    std::vector<std::uint32_t> loopIndices, loopStarts, capTriangles, capVertexOf;
    std::vector<float> loopX, loopY;  // a loop's points in the plane's coordinates
    CapTessellator tessellator;
};

namespace {

/// Grows `list` to at least `size` entries; never shrinks it, so a warm cut zeroes nothing.
template <class T>
void GrowTo(std::vector<T>& list, std::size_t size) {
    if (list.size() < size) list.resize(size);
}

/// The first vertex from `begin` on whose side code differs from `code`,
/// read eight codes to a word (runs of one side are long). `sides` ends
/// with a 0 and has a word's room after it.
std::size_t RunEnd(const std::uint8_t* sides, std::size_t begin, std::uint8_t code) {
    const std::uint64_t same = 0x0101010101010101ull * code;
    for (std::size_t k = begin;; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, sides + k, sizeof word);
        const std::uint64_t differs = word ^ same;
        if (differs == 0) continue;
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(differs)
                                                                   : std::countl_zero(differs);
        return k + std::size_t(bit / 8);
    }
}

template <class T>
void CopyBlock(const std::vector<T>& from, std::vector<T>& to, std::size_t begin, std::size_t end,
               std::size_t at) {
    if (!from.empty()) std::copy(from.data() + begin, from.data() + end, to.data() + at);
}

/// The writer of one piece during a cut.
class PieceWriter {
public:
    PieceWriter(const Mesh& source, Mesh& mesh, int index, const MeshSlicer::Buffers& buffers,
                std::vector<Segment>& segments)
        : source_(source), mesh_(mesh), index_(index), buffers_(buffers), segments_(segments) {}

    Mesh& mesh() { return mesh_; }
    std::vector<Segment>& segments() { return segments_; }

    /// The piece's copy of source vertex `i`, which lies on its side or on the plane.
    std::uint32_t Vertex(std::uint32_t i) const {
        const std::uint32_t entry = buffers_.remap[i];
        if (buffers_.sides[i] == kPlaneCode) return buffers_.planeVertices[entry].vertex[index_];
        return entry;
    }

    /// Sets the vertex count (and every attribute the source has to match; the others empty).
    /// Growing zeroes only past the previous size, shrinking keeps the capacity.
    void ResizeVertices(std::size_t count) {
        mesh_.vertices.resize(count);
        Match(source_.normals, mesh_.normals, count);
        Match(source_.uv, mesh_.uv, count);
        Match(source_.boneWeights, mesh_.boneWeights, count);
    }

    /// Copies source vertices [begin, end) to this piece from vertex `to` on.
    void CopyRun(std::size_t begin, std::size_t end, std::size_t to, detail::PositionBounds& bounds) {
        CopyVerticesOf(source_, begin, end, to, bounds);
    }

    /// The piece's positions, normals and texture coordinates from vertex `at` on (which exist;
    /// null where the source lacks the attribute).
    detail::CutVertexStreams StreamsAt(std::size_t at) {
        return {mesh_.vertices.data() + at, source_.HasNormals() ? mesh_.normals.data() + at : nullptr,
                source_.HasUv() ? mesh_.uv.data() + at : nullptr};
    }
    BoneWeights* WeightsAt(std::size_t at) { return mesh_.boneWeights.data() + at; }

    /// Copies vertices [from, from + count) of `other`, a piece of the same
    /// source, to this piece from vertex `to` on (which exist), widening `bounds` over them.
    void CopyVertices(const PieceWriter& other, std::size_t from, std::size_t count, std::size_t to,
                      detail::PositionBounds& bounds) {
        // A piece has exactly the attributes its source has.
        CopyVerticesOf(other.mesh_, from, from + count, to, bounds);
    }

    /// Widens the bounds over the vertices from `from` on.
    void WidenBounds(std::size_t from) {
        for (std::size_t k = from; k < mesh_.vertices.size(); ++k) {
            mesh_.bounds.min = glm::min(mesh_.bounds.min, mesh_.vertices[k]);
            mesh_.bounds.max = glm::max(mesh_.bounds.max, mesh_.vertices[k]);
        }
    }

    /// Writes cap vertices [base, base + count) (which exist) at the section
    /// points `points`, facing `outward`, with texture coordinates along `u` and `v`.
    void WriteCapVertices(std::size_t base, const std::uint32_t* points, std::size_t count, glm::vec3 outward,
                          glm::vec3 u, glm::vec3 v) {
        const MeshSlicer::Buffers& b = buffers_;
        glm::vec3* position = mesh_.vertices.data() + base;
        for (std::size_t k = 0; k < count; ++k) position[k] = b.pointPositions[points[k]];
        if (source_.HasNormals()) std::fill_n(mesh_.normals.data() + base, count, outward);
        if (source_.HasUv()) {
            glm::vec2* uv = mesh_.uv.data() + base;
            for (std::size_t k = 0; k < count; ++k)
                uv[k] = {glm::dot(position[k], u), glm::dot(position[k], v)};
        }
        if (source_.IsSkinned()) {
            BoneWeights* weights = mesh_.boneWeights.data() + base;
            for (std::size_t k = 0; k < count; ++k) weights[k] = b.pointWeights[points[k]];
        }
    }

    /// Copies vertices [from, from + count) of `other`, a piece of the same
    /// source, to this piece from vertex `to` on (which exist), facing
    /// `outward`: the pieces' caps lie at the same points with the same
    /// texture coordinates.
    void CopyCapVertices(const PieceWriter& other, std::size_t from, std::size_t count, std::size_t to,
                         glm::vec3 outward) {
        const Mesh& in = other.mesh_;
        std::copy_n(in.vertices.data() + from, count, mesh_.vertices.data() + to);
        if (source_.HasNormals()) std::fill_n(mesh_.normals.data() + to, count, outward);
        if (source_.HasUv()) std::copy_n(in.uv.data() + from, count, mesh_.uv.data() + to);
        if (source_.IsSkinned())
            std::copy_n(in.boneWeights.data() + from, count, mesh_.boneWeights.data() + to);
    }

    std::uint32_t AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv, const BoneWeights& weights) {
        const auto index = std::uint32_t(mesh_.vertices.size());
        mesh_.vertices.push_back(position);
        if (source_.HasNormals()) mesh_.normals.push_back(normal);
        if (source_.HasUv()) mesh_.uv.push_back(uv);
        if (source_.IsSkinned()) mesh_.boneWeights.push_back(weights);
        return index;
    }

    /// Appends a triangle to `submesh` (a part of a split triangle, or a cap).
    void Triangle(std::size_t submesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        auto& list = mesh_.submeshes[submesh];
        list.push_back(a);
        list.push_back(b);
        list.push_back(c);
    }

    bool HasTriangles() const {
        for (const auto& list : mesh_.submeshes)
            if (list.size() >= 3) return true;
        return false;
    }

    void AddSegment(std::uint32_t from, std::uint32_t to) { segments_.push_back({from, to}); }

private:
    /// Copies vertices [begin, end) of `in` (the source or a piece of it) to
    /// this piece from vertex `to` on, widening `bounds` over them.
    void CopyVerticesOf(const Mesh& in, std::size_t begin, std::size_t end, std::size_t to,
                        detail::PositionBounds& bounds) {
        bounds.Copy(in.vertices.data() + begin, end - begin, mesh_.vertices.data() + to);
        CopyBlock(in.normals, mesh_.normals, begin, end, to);
        CopyBlock(in.uv, mesh_.uv, begin, end, to);
        CopyBlock(in.boneWeights, mesh_.boneWeights, begin, end, to);
    }

    template <class T>
    static void Match(const std::vector<T>& from, std::vector<T>& to, std::size_t count) {
        if (from.empty()) {
            to.clear();
        } else {
            to.resize(count);
        }
    }

    const Mesh& source_;
    Mesh& mesh_;
    int index_;
    const MeshSlicer::Buffers& buffers_;
    std::vector<Segment>& segments_;
};

/// How the section of the direct path is capped: a fan of its only loop, or the tessellator's triangles.
struct CapPlan {
    bool fan = false;
    std::size_t apex = 0;  ///< the fan's first corner, in the loop
    float winding = 0.0f;  ///< +1 when the loop turns counter-clockwise round the plane's normal
    bool tessellated = false;
    bool flip = false;  ///< the tessellator's triangles face against the plane's normal
};

/// One cut in progress: the plane, the source, both pieces and the shared buffers.
class Cut {
public:
    Cut(MeshSlicer::Buffers& buffers, const Mesh& source, const SlicePlane& plane, Mesh& negative,
        Mesh& positive)
        : b_(buffers),
          source_(source),
          plane_(plane),
          pieces_{PieceWriter(source, negative, 0, buffers, buffers.segments[0]),
                  PieceWriter(source, positive, 1, buffers, buffers.segments[1])} {}

    /// Sets up both pieces' submesh lists and bind poses.
    void Prepare(std::size_t capSubmesh, std::size_t submeshCount) {
        for (int p = 0; p < 2; ++p) {
            b_.segments[p].clear();
            Mesh& mesh = pieces_[p].mesh();
            // The source's submesh lists keep their sizes until they are written.
            mesh.submeshes.resize(submeshCount);
            for (std::size_t s = source_.submeshes.size(); s < submeshCount; ++s) mesh.submeshes[s].clear();
            mesh.bindPoses.assign(source_.bindPoses.begin(), source_.bindPoses.end());
        }
        capSubmesh_ = capSubmesh;
    }

    /// Classifies and numbers the vertices; false when all lie on one side (a miss).
    bool Classify() {
        const std::size_t count = source_.vertices.size();
        // Distances below this count as on the plane, so a cut through vertices
        // does not leave slivers thinner than float precision.
        const float extent = glm::length(source_.bounds.Size()) + glm::length(source_.bounds.Center());
        planeExtent_ = extent;
        FindSides(1e-6f * std::max(1.0f, extent));
        NumberVertices();
        // Some vertex lies off each piece's side: both sides hold one.
        return sideCount_[0] < count && sideCount_[1] < count;
    }

    /// Splits every triangle; false when an index names no vertex.
    bool SplitTriangles(bool generalPathOnly) {
        const std::size_t submeshes = source_.submeshes.size();
        GrowTo(b_.straddling, source_.TriangleCount());
        GrowTo(b_.straddleEnd, submeshes);
        for (auto& ends : b_.wholeEnd) GrowTo(ends, submeshes);
        std::size_t straddling = 0;
        for (std::size_t s = 0; s < submeshes; ++s) {
            if (!SortTriangles(s, straddling)) return false;
            b_.straddleEnd[s] = straddling;
        }
        direct_ = !generalPathOnly && SplitDirect();
        if (!direct_) SplitGeneral();
        return true;
    }

    bool TookDirectPath() const { return direct_; }

    bool BothPiecesHaveTriangles() const { return pieces_[0].HasTriangles() && pieces_[1].HasTriangles(); }

    /// Completes both pieces (their vertices on the direct path, caps and
    /// bounds); returns the number of loops closed.
    std::size_t Finish(float uvScale, SliceStats& stats) {
        glm::vec3 u, v;
        PlaneAxes(plane_.normal, u, v);
        u *= uvScale, v *= uvScale;
        return direct_ ? FinishDirect(u, v, stats) : FinishGeneral(u, v, stats);
    }

private:
    PieceWriter& PieceOn(std::int8_t side) { return pieces_[side < 0 ? 0 : 1]; }

    std::int8_t SideOf(std::uint32_t i) const {
        const std::uint8_t code = b_.sides[i];
        return std::int8_t(int(code == kAboveCode) - int(code == kBelowCode));
    }

    /// Writes every vertex's side code (a NaN distance counts as on the
    /// plane), then a 0 that ends the last run.
    void FindSides(float tolerance) {
        const std::size_t count = source_.vertices.size();
        GrowTo(b_.sides, count + 8);
        detail::WriteSideCodes(source_.vertices.data(), count, plane_.normal, plane_.distance, tolerance,
                               b_.sides.data());
        b_.sides[count] = 0;
    }

    /// Numbers the vertices run by run of one side: a run on one side takes
    /// consecutive vertices of its piece, so its remap entries are a plain
    /// count; a vertex on the plane takes one in each piece.
    void NumberVertices() {
        const std::size_t count = source_.vertices.size();
        GrowTo(b_.remap, count);
        GrowTo(b_.runStarts, count + 1);
        const std::uint8_t* sides = b_.sides.data();
        std::uint32_t* __restrict remap = b_.remap.data();
        std::uint32_t counts[2] = {0, 0};
        std::uint32_t onPlane = 0;
        std::size_t runs = 0;
        for (std::size_t begin = 0; begin < count;) {
            const std::uint8_t code = sides[begin];
            const std::size_t end = RunEnd(sides, begin + 1, code);
            b_.runStarts[runs++] = std::uint32_t(begin);
            if (code == kPlaneCode) [[unlikely]] {
                GrowTo(b_.planeVertices, onPlane + (end - begin));
                for (std::size_t i = begin; i < end; ++i) {
                    remap[i] = onPlane;
                    b_.planeVertices[onPlane++] = {{counts[0]++, counts[1]++}, kNone};
                }
            } else {
                // A 32-bit count (not the 64-bit index less an offset) vectorises.
                const std::uint32_t first = counts[code - 1];
                const auto length = std::uint32_t(end - begin);
                std::uint32_t* __restrict to = remap + begin;
                for (std::uint32_t k = 0; k < length; ++k) to[k] = first + k;
                counts[code - 1] = first + length;
            }
            begin = end;
        }
        b_.runStarts[runs] = std::uint32_t(count);
        runCount_ = runs;
        sideCount_[0] = counts[0];
        sideCount_[1] = counts[1];
    }

    /// Copies piece `p`'s source vertices into it, run by run; returns their bounds.
    detail::PositionBounds CopySideVertices(int p) {
        detail::PositionBounds bounds;
        const std::uint32_t* runs = b_.runStarts.data();
        for (std::size_t r = 0; r < runCount_; ++r) {
            const std::uint32_t entry = b_.remap[runs[r]];
            const std::uint8_t code = b_.sides[runs[r]];
            if (!(code & (1u << p))) continue;
            const std::uint32_t to = code == kPlaneCode ? b_.planeVertices[entry].vertex[p] : entry;
            pieces_[p].CopyRun(runs[r], runs[r + 1], to, bounds);
        }
        return bounds;
    }

    /// Hands the triangles of submesh `s` wholly on one side to that piece and
    /// appends the rest to `straddling` (counting in `n`); false when an index
    /// names no vertex. Triangles go in blocks: most blocks lie within one or
    /// two runs of vertices on one side (a band of a grid spans two rows), in
    /// which the piece numbers them by a plain shift. Once a block has been
    /// shifted, the blocks after it that start in the same runs take the same
    /// shift with no other test; most of a band's blocks do.
    bool SortTriangles(std::size_t s, std::size_t& n) {
        const auto& list = source_.submeshes[s];
        const std::size_t end = list.size() - list.size() % 3;
        WholeLists lists{{&pieces_[0].mesh().submeshes[s], &pieces_[1].mesh().submeshes[s]}};
        lists.MakeRoom();
        RunWindow runs[2];
        const auto vertexCount = std::uint32_t(source_.vertices.size());
        std::size_t t = 0;
        while (t + kBlock <= end) {
            const int p = ShiftWholeBlock(list.data() + t, vertexCount, lists, runs);
            bool strayed = false;
            if (p >= 0) t = ShiftStreak(list.data(), t + kBlock, end, runs, lists, p, strayed);
            lists.MakeRoom();
            if (p >= 0 && !strayed) continue;
            // Not within runs of one side, or strayed from them: one triangle at a time.
            if (!SortBlock(list.data(), t, t + kBlock, lists, n)) return false;
            t += kBlock;
            lists.MakeRoom();
        }
        if (t < end && !SortBlock(list.data(), t, end, lists, n)) return false;
        for (int p = 0; p < 2; ++p) b_.wholeEnd[p][s] = lists.written[p];
        return true;
    }

    /// Indices per block of triangles.
    static constexpr std::size_t kBlock = 48;

    /// The submesh lists of both pieces while whole triangles are written:
    /// each keeps room for a block past what is written, checked once a block.
    struct WholeLists {
        std::vector<std::uint32_t>* list[2];
        std::uint32_t* data[2] = {nullptr, nullptr};
        std::size_t size[2] = {0, 0};
        std::size_t written[2] = {0, 0};

        void MakeRoom() {
            for (int p = 0; p < 2; ++p) {
                if (size[p] - written[p] >= kBlock) continue;
                // Grows (zeroing only what is new) with room to spare, so a warm cut rarely does.
                if (list[p]->size() < written[p] + kBlock)
                    list[p]->resize(std::max(list[p]->size() * 3 / 2, written[p] + kBlock) + kBlock);
                data[p] = list[p]->data();
                size[p] = list[p]->size();
            }
        }
        std::uint32_t* end(int p) const { return data[p] + written[p]; }
    };

    /// A run of source vertices on one side, found for a block of triangles.
    struct RunWindow {
        std::uint32_t begin = 0, size = 0;  ///< its vertices [begin, begin + size)
        std::uint8_t code = kPlaneCode;
        std::uint32_t shift = 0;  ///< its piece's index of a vertex, less the vertex's index

        bool Holds(std::uint32_t vertex) const { return vertex - begin < size; }
    };

    /// Whether indices lie outside a run, as one signed comparison each, which
    /// vectorises to one instruction: adding `bias` takes the run's first
    /// vertex to the least int32, so the vertices after the run and those
    /// before it (which wrap round) all come out greater than `last`.
    struct RunTest {
        std::uint32_t bias;
        std::int32_t last;

        explicit RunTest(const RunWindow& run)
            : bias(0x80000000u - run.begin), last(std::int32_t(0x80000000u + (run.size - 1))) {}

        /// All ones when `index` lies outside the run, else 0.
        std::uint32_t Outside(std::uint32_t index) const {
            return 0u - std::uint32_t(std::int32_t(index + bias) > last);
        }
    };

    /// Writes the block of triangles `in` to its piece when all its vertices
    /// lie in the runs of its first triangle's first and last corners (the
    /// same as the previous block's, mostly), on one side; returns that
    /// piece, or -1 when the block is not written.
    int ShiftWholeBlock(const std::uint32_t* in, std::uint32_t vertexCount, WholeLists& lists,
                        RunWindow (&runs)[2]) const {
        const std::uint32_t corners[2] = {in[0], in[2]};
        if (std::max(corners[0], corners[1]) >= vertexCount)
            return -1;  // the triangle by triangle loop refuses it
        for (int k = 0; k < 2; ++k)
            if (!runs[k].Holds(corners[k])) runs[k] = RunOf(corners[k]);
        const std::uint8_t code = runs[0].code;
        if (code == kPlaneCode || runs[1].code != code) return -1;
        const int p = code - 1;
        if (!ShiftBlock(in, lists.end(p), runs)) return -1;
        lists.written[p] += kBlock;
        return p;
    }

    /// Shifts the blocks from index `t` on into piece `p` while each starts
    /// in `runs` and lies within them, as the block before did; returns the
    /// first block left, and whether it `strayed` from the runs it starts in
    /// (tried again with them, it would fail the same way).
    std::size_t ShiftStreak(const std::uint32_t* list, std::size_t t, std::size_t end,
                            const RunWindow (&runs)[2], WholeLists& lists, int p, bool& strayed) const {
        for (; t + kBlock <= end; t += kBlock) {
            const std::uint32_t* in = list + t;
            if (!(runs[0].Holds(in[0]) & runs[1].Holds(in[2]))) break;
            if (lists.size[p] - lists.written[p] < kBlock) lists.MakeRoom();
            strayed = !ShiftBlock(in, lists.end(p), runs);
            if (strayed) break;
            lists.written[p] += kBlock;
        }
        return t;
    }

    RunWindow RunOf(std::uint32_t vertex) const {
        const std::uint32_t* runs = b_.runStarts.data();
        const std::size_t r = std::size_t(std::upper_bound(runs, runs + runCount_ + 1, vertex) - runs) - 1;
        return {runs[r], runs[r + 1] - runs[r], b_.sides[runs[r]], b_.remap[runs[r]] - runs[r]};
    }

    // The blocks' tests are masks, not branches, so their loops vectorise
    // (runs are shorter than 2³¹ vertices).

    /// Writes the block `in`, shifted by its runs, to `out`; false (with `out`
    /// scribbled on) when some index lies outside both.
    static bool ShiftBlock(const std::uint32_t* in, std::uint32_t* out, const RunWindow (&runs)[2]) {
        return runs[0].begin == runs[1].begin ? ShiftBlock(in, out, runs[0])
                                              : ShiftBlock(in, out, runs[0], runs[1]);
    }

    /// Writes the block `in`, shifted into `run`'s piece, to `out`; false (with
    /// `out` scribbled on) when some index lies outside the run.
    static bool ShiftBlock(const std::uint32_t* __restrict in, std::uint32_t* __restrict out, RunWindow run) {
        const RunTest test(run);
        std::uint32_t outside = 0;
        for (std::size_t j = 0; j < kBlock; ++j) {
            outside |= test.Outside(in[j]);
            out[j] = in[j] + run.shift;
        }
        return outside == 0;
    }

    /// The same over two runs of one side: each index is shifted by its own run's shift.
    static bool ShiftBlock(const std::uint32_t* __restrict in, std::uint32_t* __restrict out, RunWindow a,
                           RunWindow b) {
        const RunTest testA(a), testB(b);
        const std::uint32_t change = a.shift ^ b.shift;
        std::uint32_t outside = 0;
        for (std::size_t j = 0; j < kBlock; ++j) {
            const std::uint32_t outsideA = testA.Outside(in[j]);
            outside |= outsideA & testB.Outside(in[j]);
            out[j] = in[j] + (a.shift ^ (change & outsideA));
        }
        return outside == 0;
    }

    /// Whether each of the `count` indices at `in` names one of the source's
    /// `vertexCount` (at least one) vertices: one vectorised pass, in place of
    /// a test per triangle.
    static bool NameVertices(const std::uint32_t* in, std::size_t count, std::uint32_t vertexCount) {
        const RunTest test(RunWindow{0, vertexCount});
        std::uint32_t outside = 0;
        for (std::size_t j = 0; j < count; ++j) outside |= test.Outside(in[j]);
        return outside == 0;
    }

    /// Sorts the triangles of `in` in [t, stop) one by one: each is written
    /// where its piece's list is up to (a straddling one where the negative
    /// piece's is, and left there to be overwritten), and only its side's
    /// end moves on, so the loop has no branch on the side.
    bool SortBlock(const std::uint32_t* __restrict in, std::size_t t, std::size_t stop, WholeLists& lists,
                   std::size_t& n) const {
        const auto count = std::uint32_t(source_.vertices.size());
        const std::uint32_t* __restrict remap = b_.remap.data();
        const std::uint8_t* __restrict sides = b_.sides.data();
        Corners* __restrict straddling = b_.straddling.data();
        std::uint32_t* out0 = lists.end(0);
        std::uint32_t* out1 = lists.end(1);
        if (!NameVertices(in + t, stop - t, count)) return false;
        std::size_t k = n;
        for (; t < stop; t += 3) {
            const std::uint32_t a = in[t], b = in[t + 1], c = in[t + 2];
            const std::uint32_t code = sides[a] | sides[b] | sides[c];
            std::uint32_t* out = code == kAboveCode ? out1 : out0;
            out[0] = remap[a], out[1] = remap[b], out[2] = remap[c];
            out0 += code == kBelowCode ? 3 : 0;
            out1 += code == kAboveCode ? 3 : 0;
            straddling[k] = {{a, b, c}};
            k += code == kPlaneCode;
        }
        lists.written[0] = std::size_t(out0 - lists.data[0]);
        lists.written[1] = std::size_t(out1 - lists.data[1]);
        n = k;
        return true;
    }

    // ---- Direct path: every straddling triangle crosses the plane (or only
    // touches it at one vertex). Each new point is found through its source
    // edge, each split triangle gives one segment of the section, and the
    // segments chain through those points; the positive piece's section is
    // the negative's reversed. The pieces' vertices are written only once the
    // cap is planned, so each piece is sized once.

    /// Splits the straddling triangles; false (nothing kept) when some face or
    /// edge lies in the plane or the section does not chain up, which the
    /// general path handles.
    bool SplitDirect() {
        const std::size_t submeshes = source_.submeshes.size();
        const std::size_t total = submeshes ? b_.straddleEnd[submeshes - 1] : 0;
        // Each triangle adds at most two points on edges and one at a vertex,
        // and at most two triangles to each piece.
        const std::size_t maxPoints = total * 3 + 1;
        GrowPoints(maxPoints);
        GrowTo(b_.pointEdges, maxPoints);
        GrowTo(b_.pointVertices, maxPoints);
        GrowTo(b_.next, maxPoints);
        GrowTo(b_.pointFlags, maxPoints);
        GrowTo(b_.splitCuts, 2 * total);
        GrowTo(b_.splitPoint, 2 * total);
        GrowTo(b_.touching, total);
        NextStamp();
        cursor_ = {b_.vertexEdges.data(),
                   b_.stamp,
                   b_.pointEdges.data(),
                   b_.splitCuts.data(),
                   b_.splitPoint.data(),
                   b_.pointVertices.data(),
                   b_.next.data(),
                   b_.pointFlags.data(),
                   {sideCount_[0], sideCount_[1]},
                   {nullptr, nullptr},
                   0,
                   0,
                   false};
        std::size_t first = 0;
        for (std::size_t s = 0; s < submeshes && !cursor_.fault; ++s) {
            const std::size_t end = b_.straddleEnd[s];
            for (int p = 0; p < 2; ++p) {
                auto& list = pieces_[p].mesh().submeshes[s];
                list.resize(b_.wholeEnd[p][s] + 6 * (end - first));
                cursor_.out[p] = list.data() + b_.wholeEnd[p][s];
            }
            const std::size_t touching = SplitCrossingTriangles(first, end);
            for (std::size_t k = 0; k < touching && !cursor_.fault; ++k)
                SplitTouchingTriangle(b_.straddling[b_.touching[k]].index);
            for (int p = 0; p < 2; ++p) {
                auto& list = pieces_[p].mesh().submeshes[s];
                list.resize(std::size_t(cursor_.out[p] - list.data()));
            }
            first = end;
        }
        pointCount_ = cursor_.points;
        splitCount_ = cursor_.splits;
        if (cursor_.fault) return false;
        // Room for the split vertices, and for a fan cap, which takes each point once at most.
        pieces_[0].ResizeVertices(std::size_t(sideCount_[0]) + splitCount_ + pointCount_);
        InterpolateSplits();
        return WeldChainEnds() && ChainLoops();
    }

    void GrowPoints(std::size_t count) {
        GrowTo(b_.pointPositions, count);
        if (source_.IsSkinned()) GrowTo(b_.pointWeights, count);
    }

    /// Moves on to a stamp no entry of `vertexEdges` holds yet.
    void NextStamp() {
        GrowTo(b_.vertexEdges, source_.vertices.size());
        if (++b_.stamp == 0) {
            for (VertexEdges& edges : b_.vertexEdges) edges.stamp = 0;
            b_.stamp = 1;
        }
    }

    /// How a triangle whose corners have side codes c0, c1, c2 straddles the
    /// plane, listed under c0 | c1 << 2 | c2 << 4: its corners in turn from the
    /// one alone on its side (a rotation, so the winding is kept), and that
    /// corner's side (1 above). One lookup in place of finding the corner.
    struct StraddleCase {
        std::uint8_t corners[3];
        std::uint8_t lone;  ///< kTouches when a corner lies on the plane
    };
    static constexpr std::uint8_t kTouches = 2;

    static constexpr std::array<StraddleCase, 64> kStraddleCases = [] {
        std::array<StraddleCase, 64> cases{};
        for (int i = 0; i < 64; ++i) {
            const int codes[3] = {i & 3, (i >> 2) & 3, (i >> 4) & 3};
            cases[std::size_t(i)] = {{0, 1, 2}, kTouches};
            if (codes[0] == kPlaneCode || codes[1] == kPlaneCode || codes[2] == kPlaneCode) continue;
            for (int k = 0; k < 3; ++k) {
                const int next = (k + 1) % 3, last = (k + 2) % 3;
                if (codes[k] != codes[next] && codes[k] != codes[last])
                    cases[std::size_t(i)] = {{std::uint8_t(k), std::uint8_t(next), std::uint8_t(last)},
                                             std::uint8_t(codes[k] == kAboveCode)};
            }
        }
        return cases;
    }();

    /// Splits the straddling triangles [first, end) of one submesh with no
    /// corner on the plane (nearly all): one vertex alone on its side gives a
    /// triangle there and a quad on the other. Lists the others in
    /// `touching` and returns their count.
    std::size_t SplitCrossingTriangles(std::size_t first, std::size_t end) {
        const std::uint8_t* sides = b_.sides.data();
        const std::uint32_t* remap = b_.remap.data();
        const Corners* straddling = b_.straddling.data();
        std::uint32_t* touching = b_.touching.data();
        std::size_t touchingCount = 0;
        SectionCursor cursor = cursor_;
        // A fault only wastes the rest of the loop's work (the general path
        // takes over), so the loop does not test for one.
        for (std::size_t k = first; k < end; ++k) {
            const std::uint32_t* tri = straddling[k].index;
            const StraddleCase& split =
                kStraddleCases[sides[tri[0]] | sides[tri[1]] << 2 | sides[tri[2]] << 4];
            if (split.lone == kTouches) [[unlikely]] {
                touching[touchingCount++] = std::uint32_t(k);
                continue;
            }
            const std::uint32_t a = tri[split.corners[0]], b = tri[split.corners[1]],
                                c = tri[split.corners[2]];
            const int lone = split.lone, rest = 1 - lone;
            // Edges are named from their end below the plane: a's, or the other's when a is above.
            const std::uint32_t p = lone ? cursor.EdgePoint(b, a) : cursor.EdgePoint(a, b);
            const std::uint32_t q = lone ? cursor.EdgePoint(c, a) : cursor.EdgePoint(a, c);
            const PieceVertices& vp = cursor.pointVertices[p];
            const PieceVertices& vq = cursor.pointVertices[q];
            const std::uint32_t rp = vp.in[rest];
            cursor.Emit(lone, remap[a], vp.in[lone], vq.in[lone]);
            cursor.Emit(rest, rp, remap[b], remap[c]);
            cursor.Emit(rest, rp, remap[c], vq.in[rest]);
            // The negative piece's section runs p → q when a is below.
            cursor.Link(lone ? q : p, lone ? p : q);
        }
        cursor_ = cursor;
        return touchingCount;
    }

    /// A straddling triangle with a vertex on the plane: whole on one side
    /// when it only touches it there, else split through that vertex. Two
    /// vertices on the plane (an edge or a face in it) are the general path's.
    void SplitTouchingTriangle(const std::uint32_t* tri) {
        const std::uint8_t codes[3] = {b_.sides[tri[0]], b_.sides[tri[1]], b_.sides[tri[2]]};
        const int onPlane =
            int(codes[0] == kPlaneCode) + int(codes[1] == kPlaneCode) + int(codes[2] == kPlaneCode);
        if (onPlane >= 2) {
            cursor_.fault = true;
            return;
        }
        // Rotate so that the vertex on the plane comes first; rotation keeps the winding.
        const int first = codes[0] == kPlaneCode ? 0 : codes[1] == kPlaneCode ? 1 : 2;
        const std::uint32_t a = tri[first], b = tri[(first + 1) % 3], c = tri[(first + 2) % 3];
        const int pb = int(codes[(first + 1) % 3] == kAboveCode),
                  pc = int(codes[(first + 2) % 3] == kAboveCode);
        if (pb == pc) {
            cursor_.Emit(pb, pieces_[pb].Vertex(a), pieces_[pb].Vertex(b), pieces_[pb].Vertex(c));
            return;
        }
        // b and c apart: two triangles meeting at p on bc.
        const std::uint32_t p = pb == 0 ? cursor_.EdgePoint(b, c) : cursor_.EdgePoint(c, b);
        const std::uint32_t pa = VertexPoint(a);
        cursor_.Emit(pb, pieces_[pb].Vertex(a), pieces_[pb].Vertex(b), b_.pointVertices[p].in[pb]);
        cursor_.Emit(pc, pieces_[pc].Vertex(a), b_.pointVertices[p].in[pc], pieces_[pc].Vertex(c));
        if (pb == 0) {
            cursor_.Link(p, pa);
        } else {
            cursor_.Link(pa, p);
        }
    }

    /// A new point of the section on the general path.
    std::uint32_t NewPoint(glm::vec3 position, const BoneWeights& weights) {
        const std::uint32_t id = pointCount_++;
        b_.pointPositions[id] = position;
        if (source_.IsSkinned()) b_.pointWeights[id] = weights;
        return id;
    }

    /// Fills in the vertices on crossing edges (all cut from their end below
    /// the plane, so the edges of a seam agree), in the negative piece, and
    /// the section's points there.
    void InterpolateSplits() {
        const std::uint32_t count = splitCount_;
        EdgeCut* cuts = b_.splitCuts.data();
        const detail::VertexStreams in{source_.vertices.data(),
                                       source_.HasNormals() ? source_.normals.data() : nullptr,
                                       source_.HasUv() ? source_.uv.data() : nullptr};
        const detail::CutVertexStreams out = pieces_[0].StreamsAt(sideCount_[0]);
        detail::CutEdges(cuts, count, in, plane_.normal, plane_.distance, out);
        const std::uint32_t* __restrict points = b_.splitPoint.data();
        const glm::vec3* __restrict positions = out.positions;
        glm::vec3* __restrict pointPositions = b_.pointPositions.data();
        for (std::uint32_t k = 0; k < count; ++k) pointPositions[points[k]] = positions[k];
        if (source_.IsSkinned()) {
            BoneWeights* weights = pieces_[0].WeightsAt(sideCount_[0]);
            for (std::uint32_t k = 0; k < count; ++k)
                weights[k] = b_.pointWeights[points[k]] = MixWeights(source_.boneWeights.data(), cuts[k]);
        }
    }

    /// The point at source vertex `i`, which lies on the plane.
    std::uint32_t VertexPoint(std::uint32_t i) {
        PlaneVertex& vertex = b_.planeVertices[b_.remap[i]];
        if (vertex.point != kNone) return vertex.point;
        const std::uint32_t id = cursor_.points++;
        b_.pointPositions[id] = source_.vertices[i];
        if (source_.IsSkinned()) b_.pointWeights[id] = source_.boneWeights[i];
        b_.next[id] = kNone;
        b_.pointFlags[id] = 0;
        b_.pointVertices[id] = {{vertex.vertex[0], vertex.vertex[1]}};
        vertex.point = id;
        return id;
    }

    BoneWeights SourceWeights(std::uint32_t i) const {
        return source_.IsSkinned() ? source_.boneWeights[i] : BoneWeights{};
    }

    /// Joins chains that end where another starts at the same position: a seam
    /// of split vertices (for hard edges or texture coordinates) crosses the
    /// section there. False when some end finds no start.
    bool WeldChainEnds() {
        // One pass lists both the chains' starts and their ends, with no branch per point.
        GrowTo(b_.chainStarts, pointCount_);
        GrowTo(b_.chainEnds, pointCount_);
        std::uint32_t* starts = b_.chainStarts.data();
        std::uint32_t* ends = b_.chainEnds.data();
        std::size_t startCount = 0, endCount = 0;
        for (std::uint32_t id = 0; id < pointCount_; ++id) {
            starts[startCount] = id, ends[endCount] = id;
            startCount += !(b_.pointFlags[id] & kHasIn);
            endCount += b_.next[id] == kNone;
        }
        if (startCount == 0) return true;
        b_.pointsByPosition.Clear(startCount);
        for (std::size_t k = 0; k < startCount; ++k) {
            bool inserted = false;
            std::uint32_t& start =
                b_.pointsByPosition.FindOrInsert(KeyOf(b_.pointPositions[starts[k]]), inserted);
            if (!inserted) return false;  // two chains start at one place: a pinch
            start = starts[k];
        }
        for (std::size_t k = 0; k < endCount; ++k) {
            const std::uint32_t id = ends[k];
            bool inserted = false;
            std::uint32_t& start = b_.pointsByPosition.FindOrInsert(KeyOf(b_.pointPositions[id]), inserted);
            if (inserted || start == kNone || start == id) return false;
            // The end takes the start's place in the chain.
            b_.next[id] = b_.next[start];
            b_.pointFlags[start] |= kWelded;
            start = kNone;
        }
        return endCount == startCount;
    }

    /// Walks the chains into loops in `loopIndices` / `loopStarts` (in the
    /// negative piece's winding); false when a walk runs off. Each point joins
    /// one loop at most, so the list is sized once and written through a
    /// pointer: each step of the walk waits on a load already, and a push per
    /// point added a capacity test and a store of the list's end to it.
    bool ChainLoops() {
        b_.loopIndices.resize(pointCount_);
        b_.loopStarts.clear();
        b_.loopStarts.push_back(0);
        std::uint32_t* loop = b_.loopIndices.data();
        std::uint8_t* flags = b_.pointFlags.data();
        const std::uint32_t* next = b_.next.data();
        std::size_t size = 0;
        bool closed = true;
        for (std::uint32_t id = 0; id < pointCount_ && closed; ++id) {
            if (flags[id] & (kWelded | kVisited)) continue;
            const std::size_t loopBegin = size;
            std::uint32_t at = id;
            do {
                closed = at != kNone && !(flags[at] & (kWelded | kVisited));
                if (!closed) break;
                flags[at] |= kVisited;
                loop[size++] = at;
                at = next[at];
            } while (at != id);
            if (size - loopBegin < 3) {
                size = loopBegin;
            } else {
                b_.loopStarts.push_back(std::uint32_t(size));
            }
        }
        b_.loopIndices.resize(size);
        return closed;
    }

    /// Plans the cap from the negative piece's loops (the positive piece gets
    /// the same triangles turned over), then writes each piece's vertices
    /// once: its own, the split ones (the negative piece has them already),
    /// the fan's.
    std::size_t FinishDirect(glm::vec3 u, glm::vec3 v, SliceStats& stats) {
        const std::size_t loops = b_.loopStarts.size() - 1;
        const CapPlan plan = PlanCap(loops);
        const glm::vec3 normal = plane_.normal;
        const std::size_t negativeBase = sideCount_[0] + splitCount_;
        for (int p = 0; p < 2; ++p) {
            PieceWriter& piece = pieces_[p];
            const std::size_t base = sideCount_[p] + splitCount_;
            piece.ResizeVertices(base + (plan.fan ? b_.loopIndices.size() : 0));
            detail::PositionBounds bounds = CopySideVertices(p);
            if (p == 0) {
                bounds.Cover(piece.mesh().vertices.data() + sideCount_[0], splitCount_);
            } else {
                piece.CopyVertices(pieces_[0], sideCount_[0], splitCount_, sideCount_[1], bounds);
            }
            piece.mesh().bounds = bounds.Result();
            // The negative piece lies below the plane, so its cap faces along the normal.
            const glm::vec3 outward = p == 0 ? normal : -normal;
            const bool against = p == 0 ? plan.winding < 0.0f : plan.winding > 0.0f;
            // A fan's vertices sit at the section's points, inside the bounds already.
            if (plan.fan)
                stats.capTriangles += p == 0 ? FanCap(piece, base, outward, u, v, plan.apex, against)
                                             : TurnedFanCap(negativeBase, base, outward, against);
            if (plan.tessellated) {
                stats.capTriangles += EmitCap(piece, outward, u, v, p == 0 ? plan.flip : !plan.flip);
                piece.WidenBounds(base);
            }
        }
        return 2 * loops;
    }

    CapPlan PlanCap(std::size_t loops) {
        CapPlan plan;
        if (loops == 0) return plan;
        plan.fan = loops == 1 && FindConvexFan(plane_.normal, plan.apex, plan.winding);
        if (!plan.fan) plan.tessellated = Tessellate(plane_.normal, plan.flip);
        return plan;
    }

    /// Interpolates the attributes where edge (a, b) meets the plane; a and b lie on opposite sides.
    void Interpolate(std::uint32_t a, std::uint32_t b, glm::vec3& position, glm::vec3& normal, glm::vec2& uv,
                     BoneWeights& weights) const {
        EdgeCut cut;
        CutEdge(source_.vertices.data(), a, b, plane_, cut, position);
        normal = source_.HasNormals() ? detail::LerpNormal(source_.normals.data(), cut) : glm::vec3(0.0f);
        uv = source_.HasUv() ? detail::LerpUv(source_.uv.data(), cut) : glm::vec2(0.0f);
        weights = source_.IsSkinned() ? MixWeights(source_.boneWeights.data(), cut) : BoneWeights{};
    }

    // ---- General path: faces or edges lying in the plane, or a section that
    // does not chain up point to point. Points are welded by position and the
    // loops built from segments; vertices are added as they are made.

    void SplitGeneral() {
        const std::size_t submeshes = source_.submeshes.size();
        const std::size_t straddling = submeshes ? b_.straddleEnd[submeshes - 1] : 0;
        for (int p = 0; p < 2; ++p) {
            pieces_[p].ResizeVertices(sideCount_[p]);
            pieces_[p].mesh().bounds = CopySideVertices(p).Result();
            for (std::size_t s = 0; s < submeshes; ++s)
                pieces_[p].mesh().submeshes[s].resize(b_.wholeEnd[p][s]);
        }
        const std::size_t expected = straddling * 2 + 16;
        b_.edges.Clear(expected);
        b_.pointsByPosition.Clear(expected);
        // A coplanar triangle makes three points, any other at most two.
        GrowPoints(straddling * 3);
        pointCount_ = 0;
        std::size_t k = 0;
        for (std::size_t s = 0; s < submeshes; ++s) {
            for (; k < b_.straddleEnd[s]; ++k) {
                SplitTriangle(s, b_.straddling[k].index);
            }
        }
    }

    std::size_t FinishGeneral(glm::vec3 u, glm::vec3 v, SliceStats& stats) {
        std::size_t loops = 0;
        for (int p = 0; p < 2; ++p) {
            // The negative piece lies below the plane, so its cap faces along the normal.
            const glm::vec3 outward = p == 0 ? plane_.normal : -plane_.normal;
            loops += BuildLoops(pieces_[p].segments());
            stats.capTriangles += CapPiece(pieces_[p], outward, u, v);
            pieces_[p].WidenBounds(sideCount_[p]);
        }
        return loops;
    }

    std::uint32_t PointAt(glm::vec3 position, const BoneWeights& weights) {
        bool inserted = false;
        std::uint32_t& id = b_.pointsByPosition.FindOrInsert(KeyOf(position), inserted);
        if (inserted) id = NewPoint(position, weights);
        return id;
    }

    /// The point of the section at source vertex `i`, which lies on the plane
    /// (rare enough that the lookup by position needs no cache of its own).
    std::uint32_t PointOfVertex(std::uint32_t i) { return PointAt(source_.vertices[i], SourceWeights(i)); }

    /// The new vertex where the edge (a, b) meets the plane; a and b lie on opposite sides.
    const EdgeSplit& Split(std::uint32_t a, std::uint32_t b) {
        const std::uint64_t key = a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
        bool inserted = false;
        EdgeSplit& split = b_.edges.FindOrInsert(key, inserted);
        if (!inserted) return split;
        glm::vec3 position, normal;
        glm::vec2 uv;
        BoneWeights weights;
        Interpolate(a, b, position, normal, uv, weights);
        split.negative = pieces_[0].AddVertex(position, normal, uv, weights);
        split.positive = pieces_[1].AddVertex(position, normal, uv, weights);
        split.point = PointAt(position, weights);
        return split;
    }

    static std::uint32_t Of(const EdgeSplit& split, std::int8_t side) {
        return side < 0 ? split.negative : split.positive;
    }

    void SplitTriangle(std::size_t submesh, const std::uint32_t (&tri)[3]) {
        const std::int8_t sides[3] = {SideOf(tri[0]), SideOf(tri[1]), SideOf(tri[2])};
        int below = 0, above = 0;
        for (std::int8_t side : sides) below += side<0, above += side> 0;
        if (below == 0 && above == 0) return Coplanar(submesh, tri);
        if (below == 0 || above == 0) return Whole(submesh, tri, sides, below > 0 ? -1 : 1);
        const int onPlane = 3 - below - above;
        // Rotate so that the vertex on the plane (or the lone one) comes first;
        // rotation keeps the winding.
        int first = 0;
        for (int k = 0; k < 3; ++k) {
            const bool lone = onPlane == 1 ? sides[k] == 0
                                           : sides[k] != sides[(k + 1) % 3] && sides[k] != sides[(k + 2) % 3];
            if (lone) first = k;
        }
        const std::uint32_t a = tri[first], b = tri[(first + 1) % 3], c = tri[(first + 2) % 3];
        const std::int8_t sb = sides[(first + 1) % 3], sc = sides[(first + 2) % 3], sa = sides[first];
        if (onPlane == 1) {
            // a on the plane, b and c apart: two triangles meeting at p on bc.
            const EdgeSplit& p = Split(b, c);
            PieceWriter& pb = PieceOn(sb);
            PieceWriter& pc = PieceOn(sc);
            pb.Triangle(submesh, pb.Vertex(a), pb.Vertex(b), Of(p, sb));
            pc.Triangle(submesh, pc.Vertex(a), Of(p, sc), pc.Vertex(c));
            const std::uint32_t pa = PointOfVertex(a);
            pb.AddSegment(p.point, pa);
            pc.AddSegment(pa, p.point);
            return;
        }
        // a alone on its side: a triangle there, a quad on the other.
        const EdgeSplit& p = Split(a, b);
        const EdgeSplit& q = Split(c, a);
        PieceWriter& lone = PieceOn(sa);
        PieceWriter& rest = PieceOn(sb);
        lone.Triangle(submesh, lone.Vertex(a), Of(p, sa), Of(q, sa));
        const std::uint32_t rp = Of(p, sb), rq = Of(q, sb), rb = rest.Vertex(b), rc = rest.Vertex(c);
        rest.Triangle(submesh, rp, rb, rc);
        rest.Triangle(submesh, rp, rc, rq);
        lone.AddSegment(p.point, q.point);
        rest.AddSegment(q.point, p.point);
    }

    void Whole(std::size_t submesh, const std::uint32_t (&tri)[3], const std::int8_t (&sides)[3],
               std::int8_t side) {
        PieceWriter& piece = PieceOn(side);
        piece.Triangle(submesh, piece.Vertex(tri[0]), piece.Vertex(tri[1]), piece.Vertex(tri[2]));
        // An edge lying on the plane borders the section.
        for (int k = 0; k < 3; ++k) {
            const int next = (k + 1) % 3;
            if (sides[k] == 0 && sides[next] == 0)
                piece.AddSegment(PointOfVertex(tri[k]), PointOfVertex(tri[next]));
        }
    }

    /// A triangle in the plane belongs to the piece it faces away from: the
    /// solid lies behind a face, so a face looking along the normal closes the
    /// piece below. Its edges join that piece's section; the odd rule then
    /// leaves its area out of the cap.
    void Coplanar(std::size_t submesh, const std::uint32_t (&tri)[3]) {
        const glm::vec3& a = source_.vertices[tri[0]];
        const glm::vec3 facing = glm::cross(source_.vertices[tri[1]] - a, source_.vertices[tri[2]] - a);
        PieceWriter& piece = PieceOn(glm::dot(facing, plane_.normal) > 0.0f ? -1 : 1);
        piece.Triangle(submesh, piece.Vertex(tri[0]), piece.Vertex(tri[1]), piece.Vertex(tri[2]));
        for (int k = 0; k < 3; ++k) piece.AddSegment(PointOfVertex(tri[k]), PointOfVertex(tri[(k + 1) % 3]));
    }

    /// Chains the segments into closed loops in `loopIndices` / `loopStarts`;
    /// a segment and its reverse (an edge the plane only touches) cancel.
    std::size_t BuildLoops(const std::vector<Segment>& segments) {
        const std::size_t pointCount = pointCount_;
        b_.outStart.assign(pointCount + 1, 0);
        for (const Segment& s : segments) ++b_.outStart[s.from + 1];
        for (std::size_t i = 0; i < pointCount; ++i) b_.outStart[i + 1] += b_.outStart[i];
        b_.cursor.assign(b_.outStart.begin(), b_.outStart.end() - 1);
        b_.outOrder.resize(segments.size());
        for (std::uint32_t i = 0; i < segments.size(); ++i) b_.outOrder[b_.cursor[segments[i].from]++] = i;
        b_.used.assign(segments.size(), 0);
        for (std::uint32_t i = 0; i < segments.size(); ++i) {
            if (b_.used[i]) continue;
            const Segment& s = segments[i];
            for (std::uint32_t k = b_.outStart[s.to]; k < b_.outStart[s.to + 1]; ++k) {
                const std::uint32_t j = b_.outOrder[k];
                if (!b_.used[j] && segments[j].to == s.from) {
                    b_.used[i] = b_.used[j] = 1;
                    break;
                }
            }
        }
        b_.cursor.assign(b_.outStart.begin(), b_.outStart.end() - 1);
        b_.loopIndices.clear();
        b_.loopStarts.clear();
        b_.loopStarts.push_back(0);
        for (std::uint32_t i = 0; i < segments.size(); ++i) {
            if (b_.used[i]) continue;
            const std::uint32_t start = segments[i].from;
            const auto loopBegin = std::uint32_t(b_.loopIndices.size());
            std::uint32_t current = i;
            for (;;) {
                b_.used[current] = 1;
                b_.loopIndices.push_back(segments[current].from);
                const std::uint32_t at = segments[current].to;
                if (at == start) break;
                current = NextUnused(at);
                if (current == kNone) break;  // an open chain: the source was not closed
            }
            if (b_.loopIndices.size() - loopBegin < 3) {
                b_.loopIndices.resize(loopBegin);
            } else {
                b_.loopStarts.push_back(std::uint32_t(b_.loopIndices.size()));
            }
        }
        return b_.loopStarts.size() - 1;
    }

    std::uint32_t NextUnused(std::uint32_t point) {
        std::uint32_t& k = b_.cursor[point];
        for (; k < b_.outStart[point + 1]; ++k)
            if (!b_.used[b_.outOrder[k]]) return b_.outOrder[k];
        return kNone;
    }

    // ---- Caps, for both paths.

    /// When the only loop turns one way, once around, finds the corner to fan
    /// it from (its sharpest) and how it winds round `normal` (+1 or −1);
    /// false otherwise.
    bool FindConvexFan(glm::vec3 normal, std::size_t& apex, float& winding) {
        const float straight = 1e-5f * std::max(1.0f, planeExtent_);
        detail::ConvexFan fan;
        if (!detail::FindConvexFan(FlattenLoop(normal), straight * straight, fan)) return false;
        apex = fan.apex;
        winding = fan.winding;
        return true;
    }

    /// The loop's points in coordinates along the plane's axes for `normal`,
    /// whose cross product is `normal`: turns round it are 2D cross products.
    detail::FlatLoop FlattenLoop(glm::vec3 normal) {
        glm::vec3 u, v;
        PlaneAxes(normal, u, v);
        const std::size_t n = b_.loopIndices.size();
        const std::size_t size = n + 1 + detail::kFlatLoopPadding;
        GrowTo(b_.loopX, size);
        GrowTo(b_.loopY, size);
        const std::uint32_t* loop = b_.loopIndices.data();
        const glm::vec3* points = b_.pointPositions.data();
        float* x = b_.loopX.data() + 1;
        float* y = b_.loopY.data() + 1;
        for (std::size_t k = 0; k < n; ++k) {
            const glm::vec3 p = points[loop[k]];
            x[k] = glm::dot(p, u), y[k] = glm::dot(p, v);
        }
        x[-1] = x[n - 1], y[-1] = y[n - 1];
        for (std::size_t k = 0; k < detail::kFlatLoopPadding; ++k) x[n + k] = x[k % n], y[n + k] = y[k % n];
        return {x, y, n};
    }

    /// Caps `piece` with a fan of the only loop from corner `apex`: one cap
    /// vertex per loop point from vertex `base` on, the apex first so that
    /// the fan needs no wrapping round, triangles facing `outward`.
    std::size_t FanCap(PieceWriter& piece, std::size_t base, glm::vec3 outward, glm::vec3 u, glm::vec3 v,
                       std::size_t apex, bool flip) {
        const auto& loop = b_.loopIndices;
        const std::size_t n = loop.size();
        piece.ResizeVertices(base + n);
        piece.WriteCapVertices(base, loop.data() + apex, n - apex, outward, u, v);
        piece.WriteCapVertices(base + n - apex, loop.data(), apex, outward, u, v);
        return FanTriangles(piece, base, n, flip);
    }

    /// Caps the positive piece from vertex `base` on with the negative
    /// piece's fan (from `negativeBase` on) turned over; `flip` as for FanCap.
    std::size_t TurnedFanCap(std::size_t negativeBase, std::size_t base, glm::vec3 outward, bool flip) {
        const std::size_t n = b_.loopIndices.size();
        pieces_[1].CopyCapVertices(pieces_[0], negativeBase, n, base, outward);
        return FanTriangles(pieces_[1], base, n, flip);
    }

    /// Appends to the cap submesh the fan over the `n` vertices from `base`
    /// on, from the first; the triangles turn the other way when `flip`.
    std::size_t FanTriangles(PieceWriter& piece, std::size_t base, std::size_t n, bool flip) {
        auto& list = piece.mesh().submeshes[capSubmesh_];
        const std::size_t begin = list.size();
        list.resize(begin + 3 * (n - 2));
        std::uint32_t* out = list.data() + begin;
        const auto first = std::uint32_t(base), turn = std::uint32_t(flip);
        for (std::uint32_t k = 1; k + 1 < n; ++k, out += 3)
            out[0] = first, out[1] = first + k + turn, out[2] = first + k + 1 - turn;
        return n - 2;
    }

    std::size_t CapPiece(PieceWriter& piece, glm::vec3 outward, glm::vec3 u, glm::vec3 v) {
        if (b_.loopStarts.size() < 2) return 0;
        // A single convex loop (a bullet, a crate, a limb) is a fan; anything
        // else goes to the tessellator, which allocates as it works.
        std::size_t apex = 0;
        float winding = 0.0f;
        if (b_.loopStarts.size() == 2 && FindConvexFan(outward, apex, winding))
            return FanCap(piece, piece.mesh().vertices.size(), outward, u, v, apex, winding < 0.0f);
        bool flip = false;
        if (!Tessellate(outward, flip)) return 0;
        return EmitCap(piece, outward, u, v, flip);
    }

    glm::vec3 CapPointPosition(std::uint32_t id) const {
        return id < pointCount_ ? b_.pointPositions[id] : b_.tessellator.added()[id - pointCount_].position;
    }

    /// Fills the loops into `capTriangles`; `flip` tells whether they face
    /// against `outward`. False when the tessellator fails.
    bool Tessellate(glm::vec3 outward, bool& flip) {
        b_.capTriangles.clear();
        if (!b_.tessellator.Fill(b_.pointPositions.data(), pointCount_, b_.loopIndices, b_.loopStarts,
                                 outward, b_.capTriangles))
            return false;
        // The tessellator winds all triangles of a polygon alike; turn them all
        // if they face into the piece.
        float facing = 0.0f;
        for (std::size_t t = 0; t + 2 < b_.capTriangles.size(); t += 3) {
            const glm::vec3 a = CapPointPosition(b_.capTriangles[t]);
            facing += glm::dot(glm::cross(CapPointPosition(b_.capTriangles[t + 1]) - a,
                                          CapPointPosition(b_.capTriangles[t + 2]) - a),
                               outward);
        }
        flip = facing < 0.0f;
        return true;
    }

    /// Adds the tessellated cap to `piece`: a vertex per point used, facing `outward`.
    std::size_t EmitCap(PieceWriter& piece, glm::vec3 outward, glm::vec3 u, glm::vec3 v, bool flip) {
        const auto& added = b_.tessellator.added();
        b_.capVertexOf.assign(pointCount_ + added.size(), kNone);
        auto capVertex = [&](std::uint32_t id) {
            std::uint32_t& vertex = b_.capVertexOf[id];
            if (vertex == kNone) {
                const std::uint32_t like = id < pointCount_ ? id : added[id - pointCount_].like;
                const glm::vec3 position = CapPointPosition(id);
                const BoneWeights weights = source_.IsSkinned() ? b_.pointWeights[like] : BoneWeights{};
                vertex = piece.AddVertex(position, outward, {glm::dot(position, u), glm::dot(position, v)},
                                         weights);
            }
            return vertex;
        };
        for (std::size_t t = 0; t + 2 < b_.capTriangles.size(); t += 3) {
            const std::uint32_t a = capVertex(b_.capTriangles[t]);
            std::uint32_t b = capVertex(b_.capTriangles[t + 1]);
            std::uint32_t c = capVertex(b_.capTriangles[t + 2]);
            if (flip) std::swap(b, c);
            piece.Triangle(capSubmesh_, a, b, c);
        }
        return b_.capTriangles.size() / 3;
    }

    MeshSlicer::Buffers& b_;
    const Mesh& source_;
    const SlicePlane& plane_;
    PieceWriter pieces_[2];
    std::size_t capSubmesh_ = 0;
    float planeExtent_ = 1.0f;             // units: size of the source, for tolerances
    std::uint32_t sideCount_[2] = {0, 0};  // source vertices on each piece's side (or on the plane)
    std::size_t runCount_ = 0;             // runs of source vertices on one side, in `runStarts`
    bool direct_ = false;                  // the section was chained through edges
    std::uint32_t pointCount_ = 0;         // points of the section
    // Direct path state.
    std::uint32_t splitCount_ = 0;
    SectionCursor cursor_{};
};

}  // namespace

MeshSlicer::MeshSlicer() : buffers_(std::make_unique<Buffers>()) {}
MeshSlicer::~MeshSlicer() = default;

void MeshSlicer::Reserve(std::size_t vertices, std::size_t triangles) {
    Buffers& b = *buffers_;
    b.sides.reserve(vertices + 8);
    b.remap.reserve(vertices);
    b.vertexEdges.reserve(vertices);
    b.straddling.reserve(triangles);
    // A plane crosses about √triangles edges of a closed mesh.
    const auto section = std::size_t(std::sqrt(double(triangles))) * 8 + 64;
    b.edges.Clear(section);
    b.pointsByPosition.Clear(section);
    b.pointPositions.reserve(section);
    b.splitCuts.reserve(section);
    for (auto& segments : b.segments) segments.reserve(section);
}

SliceOutcome MeshSlicer::Slice(const Mesh& source, const SlicePlane& plane, Mesh& negative, Mesh& positive,
                               const SliceOptions& options) {
    stats_ = {};
    auto refuse = [&](SliceOutcome outcome) {
        negative.Clear();
        positive.Clear();
        return outcome;
    };
    if (!plane.IsValid()) return refuse(SliceOutcome::InvalidPlane);
    const std::size_t count = source.vertices.size();
    if ((source.HasNormals() && source.normals.size() != count) ||
        (source.HasUv() && source.uv.size() != count) ||
        (source.IsSkinned() && source.boneWeights.size() != count))
        return refuse(SliceOutcome::InvalidMesh);
    // The block tests of the triangle pass take vertex numbers below 2³¹.
    if (count >= (std::size_t(1) << 31)) return refuse(SliceOutcome::InvalidMesh);
    Cut cut(*buffers_, source, plane, negative, positive);
    const bool appendCap =
        options.capSubmesh < 0 || std::size_t(options.capSubmesh) >= source.submeshes.size();
    const std::size_t capSubmesh = appendCap ? source.submeshes.size() : std::size_t(options.capSubmesh);
    cut.Prepare(capSubmesh, source.submeshes.size() + (appendCap ? 1 : 0));
    if (!cut.Classify()) return refuse(SliceOutcome::Missed);
    if (!cut.SplitTriangles(options.generalPathOnly)) return refuse(SliceOutcome::InvalidMesh);
    if (!cut.BothPiecesHaveTriangles()) return refuse(SliceOutcome::Missed);
    stats_.capLoops = cut.Finish(options.capUvScale, stats_);
    stats_.direct = cut.TookDirectPath();
    return SliceOutcome::Cut;
}

const char* SliceOutcomeName(SliceOutcome outcome) {
    switch (outcome) {
        case SliceOutcome::Cut:
            return "cut";
        case SliceOutcome::Missed:
            return "missed";
        case SliceOutcome::InvalidPlane:
            return "invalid plane";
        case SliceOutcome::InvalidMesh:
            return "invalid mesh";
    }
    return "unknown";
}

}  // namespace engine
