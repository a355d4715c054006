#include "platform/slicer/mesh_slicer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/slicer/cap_tessellator.h"
#include "platform/slicer/flat_table.h"

namespace engine {

namespace {

constexpr std::uint32_t kNone = 0xffffffffu;

/// A point of the cut section: welded by exact position, so the loops of
/// neighbouring faces (whose vertices are split for hard edges) join up.
struct CutPoint {
    glm::vec3 position;
    BoneWeights weights;
};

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

/// Lexicographic order of positions: both faces sharing an edge split it from
/// the same end, so their new points come out bit for bit the same.
bool Before(glm::vec3 a, glm::vec3 b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}

/// Two unit vectors spanning the plane, for the caps' texture coordinates.
void PlaneAxes(glm::vec3 normal, glm::vec3& u, glm::vec3& v) {
    const glm::vec3 helper = std::abs(normal.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    u = glm::normalize(glm::cross(helper, normal));
    v = glm::cross(normal, u);
}

}  // namespace

struct MeshSlicer::Buffers {
    // Per source vertex.
    std::vector<std::int8_t> side;
    std::vector<std::uint32_t> map[2];       // source vertex to piece vertex, [0] negative, [1] positive
    std::vector<std::uint32_t> sourceOf[2];  // piece vertex to source vertex, for the side vertices

    std::vector<std::uint32_t> straddling;  // first index of each triangle that meets the plane

    detail::FlatTable<std::uint64_t, EdgeSplit, EdgeHash> edges;
    detail::FlatTable<PositionKey, std::uint32_t, PositionHash> pointsByPosition;
    std::vector<CutPoint> points;
    std::vector<glm::vec3> pointPositions;
    std::vector<Segment> segments[2];

    // Loop building and caps, reused for each piece.
    std::vector<std::uint32_t> outStart, outOrder, cursor;
    std::vector<std::uint8_t> used;
    std::vector<std::uint32_t> loopIndices, loopStarts, capTriangles, capVertexOf;
    CapTessellator tessellator;
};

namespace {

/// Grows `list` to at least `size` entries; never shrinks it, so a warm cut zeroes nothing.
template <class T>
void GrowTo(std::vector<T>& list, std::size_t size) {
    if (list.size() < size) list.resize(size);
}

/// The writer of one piece during a cut.
class PieceWriter {
public:
    PieceWriter(const Mesh& source, Mesh& mesh, std::vector<std::uint32_t>& map,
                std::vector<Segment>& segments)
        : source_(source), mesh_(mesh), map_(map), segments_(segments) {}

    Mesh& mesh() { return mesh_; }
    std::vector<Segment>& segments() { return segments_; }

    /// The piece's copy of source vertex `i` (copied up front by CopySideVertices).
    std::uint32_t Vertex(std::uint32_t i) const { return map_[i]; }

    /// Copies the first `count` vertices of the piece, the source vertices
    /// listed in `sourceOf` (those on its side or on the plane), and their bounds.
    void CopySideVertices(const std::vector<std::uint32_t>& sourceOf, std::size_t count) {
        // Sizes are set, not cleared and regrown, so kept vertices are not zeroed first.
        mesh_.vertices.resize(count);
        const std::uint32_t* from = sourceOf.data();
        const glm::vec3* in = source_.vertices.data();
        glm::vec3* out = mesh_.vertices.data();
        glm::vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
        for (std::size_t k = 0; k < count; ++k) {
            const glm::vec3 p = in[from[k]];
            out[k] = p;
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        mesh_.bounds = {low, high};
        Gather(source_.normals, mesh_.normals, from, count);
        Gather(source_.uv, mesh_.uv, from, count);
        Gather(source_.boneWeights, mesh_.boneWeights, from, count);
        sideVertices_ = count;
    }

    /// Widens the bounds over the vertices added on the cut.
    void FinishBounds() {
        for (std::size_t k = sideVertices_; k < mesh_.vertices.size(); ++k) {
            mesh_.bounds.min = glm::min(mesh_.bounds.min, mesh_.vertices[k]);
            mesh_.bounds.max = glm::max(mesh_.bounds.max, mesh_.vertices[k]);
        }
        if (mesh_.vertices.empty()) mesh_.bounds = {};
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

    /// `to` = `from` at the listed vertices; empty when the source lacks the attribute.
    template <class T>
    static void Gather(const std::vector<T>& from, std::vector<T>& to, const std::uint32_t* list,
                       std::size_t count) {
        if (from.empty()) {
            to.clear();
            return;
        }
        to.resize(count);
        const T* in = from.data();
        T* out = to.data();
        for (std::size_t k = 0; k < count; ++k) out[k] = in[list[k]];
    }

    void AddSegment(std::uint32_t from, std::uint32_t to) { segments_.push_back({from, to}); }

private:
    const Mesh& source_;
    Mesh& mesh_;
    std::vector<std::uint32_t>& map_;
    std::vector<Segment>& segments_;
    std::size_t sideVertices_ = 0;
};

/// One cut in progress: the plane, the source, both pieces and the shared buffers.
class Cut {
public:
    Cut(MeshSlicer::Buffers& buffers, const Mesh& source, const SlicePlane& plane, Mesh& negative,
        Mesh& positive)
        : b_(buffers),
          source_(source),
          plane_(plane),
          pieces_{PieceWriter(source, negative, buffers.map[0], buffers.segments[0]),
                  PieceWriter(source, positive, buffers.map[1], buffers.segments[1])} {}

    /// Classifies the vertices; false when all lie on one side (a miss).
    bool Classify() {
        const std::size_t count = source_.vertices.size();
        b_.side.resize(count);
        // Distances below this count as on the plane, so a cut through vertices
        // does not leave slivers thinner than float precision.
        const float extent = glm::length(source_.bounds.Size()) + glm::length(source_.bounds.Center());
        const float tolerance = 1e-6f * std::max(1.0f, extent);
        planeExtent_ = extent;
        for (int p = 0; p < 2; ++p) {
            b_.map[p].resize(count);
            b_.sourceOf[p].resize(count);
        }
        // One pass numbers each piece's vertices too, without branches: every
        // vertex is written to both lists and counted where it belongs. A map
        // entry is only read for a vertex of that piece (or on the plane), so
        // the others need no marker.
        const glm::vec3* vertices = source_.vertices.data();
        std::int8_t* sides = b_.side.data();
        std::uint32_t* map0 = b_.map[0].data();
        std::uint32_t* map1 = b_.map[1].data();
        std::uint32_t* list0 = b_.sourceOf[0].data();
        std::uint32_t* list1 = b_.sourceOf[1].data();
        const glm::vec3 normal = plane_.normal;
        const float offset = plane_.distance;
        std::uint32_t n0 = 0, n1 = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const float d = glm::dot(normal, vertices[i]) - offset;
            const bool isBelow = d<-tolerance, isAbove = d> tolerance;
            sides[i] = std::int8_t(int(isAbove) - int(isBelow));
            map0[i] = n0;
            list0[n0] = std::uint32_t(i);
            n0 += !isAbove;
            map1[i] = n1;
            list1[n1] = std::uint32_t(i);
            n1 += !isBelow;
        }
        sideCount_[0] = n0;
        sideCount_[1] = n1;
        // Some vertex lies off each piece's side: both sides hold one.
        return n0 < count && n1 < count;
    }

    void Prepare(std::size_t capSubmesh, std::size_t submeshCount) {
        const std::size_t triangles = source_.TriangleCount();
        for (int p = 0; p < 2; ++p) {
            b_.segments[p].clear();
            Mesh& mesh = pieces_[p].mesh();
            // The source's submesh lists keep their sizes until they are written.
            mesh.submeshes.resize(submeshCount);
            for (std::size_t s = source_.submeshes.size(); s < submeshCount; ++s) mesh.submeshes[s].clear();
            mesh.bindPoses.assign(source_.bindPoses.begin(), source_.bindPoses.end());
            pieces_[p].CopySideVertices(b_.sourceOf[p], sideCount_[p]);
        }
        // A plane crosses about √triangles edges of a closed mesh; start there and grow if needed.
        const auto expected = std::size_t(std::sqrt(double(triangles))) * 8 + 64;
        b_.edges.Clear(expected);
        b_.pointsByPosition.Clear(expected);
        b_.points.clear();
        capSubmesh_ = capSubmesh;
    }

    /// Splits every triangle; false when an index names no vertex.
    bool SplitTriangles() {
        for (std::size_t s = 0; s < source_.submeshes.size(); ++s) {
            const std::size_t straddling = SortTriangles(s);
            if (straddling == kBadIndex) return false;
            for (std::size_t k = 0; k < straddling; ++k) {
                const std::uint32_t* at = source_.submeshes[s].data() + b_.straddling[k];
                const std::uint32_t tri[3] = {at[0], at[1], at[2]};
                SplitTriangle(s, tri);
            }
        }
        return true;
    }

    bool BothPiecesHaveTriangles() const { return pieces_[0].HasTriangles() && pieces_[1].HasTriangles(); }

    /// Caps both pieces; returns the number of loops closed.
    std::size_t CapPieces(float uvScale, SliceStats& stats) {
        b_.pointPositions.resize(b_.points.size());
        for (std::size_t i = 0; i < b_.points.size(); ++i) b_.pointPositions[i] = b_.points[i].position;
        glm::vec3 u, v;
        PlaneAxes(plane_.normal, u, v);
        std::size_t loops = 0;
        for (int p = 0; p < 2; ++p) {
            // The negative piece lies below the plane, so its cap faces along the normal.
            const glm::vec3 outward = p == 0 ? plane_.normal : -plane_.normal;
            loops += BuildLoops(pieces_[p].segments());
            stats.capTriangles += CapPiece(pieces_[p], outward, u * uvScale, v * uvScale);
        }
        return loops;
    }

private:
    PieceWriter& PieceOn(std::int8_t side) { return pieces_[side < 0 ? 0 : 1]; }

    /// Hands the triangles of submesh `s` wholly on one side to that piece and
    /// lists the rest in `straddling`; returns their count, kBadIndex when an
    /// index names no vertex. Whole triangles are the vast majority: they go
    /// straight into the pieces' lists, grown only past the last cut's size.
    std::size_t SortTriangles(std::size_t s) {
        const auto& list = source_.submeshes[s];
        const std::size_t end = list.size() - list.size() % 3;
        GrowTo(b_.straddling, end / 3);
        const auto count = std::uint32_t(source_.vertices.size());
        const std::uint32_t* in = list.data();
        const std::int8_t* sides = b_.side.data();
        const std::uint32_t* map0 = b_.map[0].data();
        const std::uint32_t* map1 = b_.map[1].data();
        std::uint32_t* straddling = b_.straddling.data();
        auto& list0 = pieces_[0].mesh().submeshes[s];
        auto& list1 = pieces_[1].mesh().submeshes[s];
        std::uint32_t* out0 = list0.data();
        std::uint32_t* out1 = list1.data();
        std::size_t w0 = 0, w1 = 0, room0 = list0.size(), room1 = list1.size(), n = 0;
        for (std::size_t t = 0; t < end; t += 3) {
            const std::uint32_t a = in[t], b = in[t + 1], c = in[t + 2];
            if (std::max(std::max(a, b), c) >= count) [[unlikely]]
                return kBadIndex;
            const int sum = sides[a] + sides[b] + sides[c];
            if (sum == -3) {
                if (w0 + 3 > room0) [[unlikely]]
                    out0 = Grow(list0, room0);
                out0[w0] = map0[a], out0[w0 + 1] = map0[b], out0[w0 + 2] = map0[c];
                w0 += 3;
            } else if (sum == 3) {
                if (w1 + 3 > room1) [[unlikely]]
                    out1 = Grow(list1, room1);
                out1[w1] = map1[a], out1[w1 + 1] = map1[b], out1[w1 + 2] = map1[c];
                w1 += 3;
            } else {
                straddling[n++] = std::uint32_t(t);
            }
        }
        // Shrinking keeps the capacity, and the size tells the next cut how far it may write.
        list0.resize(w0);
        list1.resize(w1);
        return n;
    }

    /// Makes `list` (of `room` indices) longer for the loop writing into it.
    static std::uint32_t* Grow(std::vector<std::uint32_t>& list, std::size_t& room) {
        list.resize(list.size() * 3 / 2 + 48);
        room = list.size();
        return list.data();
    }

    std::uint32_t PointAt(glm::vec3 position, const BoneWeights& weights) {
        bool inserted = false;
        std::uint32_t& id = b_.pointsByPosition.FindOrInsert(KeyOf(position), inserted);
        if (inserted) {
            id = std::uint32_t(b_.points.size());
            b_.points.push_back({position, weights});
        }
        return id;
    }

    /// The point of the section at source vertex `i`, which lies on the plane
    /// (rare enough that the lookup by position needs no cache of its own).
    std::uint32_t PointOfVertex(std::uint32_t i) {
        const BoneWeights weights = source_.IsSkinned() ? source_.boneWeights[i] : BoneWeights{};
        return PointAt(source_.vertices[i], weights);
    }

    /// The new vertex where the edge (a, b) meets the plane; a and b lie on opposite sides.
    const EdgeSplit& Split(std::uint32_t a, std::uint32_t b) {
        const std::uint64_t key = a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
        bool inserted = false;
        EdgeSplit& split = b_.edges.FindOrInsert(key, inserted);
        if (!inserted) return split;
        if (Before(source_.vertices[b], source_.vertices[a])) std::swap(a, b);
        // Off the plane on both ends, so the distances need no snapping.
        const float da = plane_.SignedDistance(source_.vertices[a]),
                    db = plane_.SignedDistance(source_.vertices[b]);
        const float t = da / (da - db);
        const glm::vec3 position = source_.vertices[a] + (source_.vertices[b] - source_.vertices[a]) * t;
        glm::vec3 normal(0.0f);
        if (source_.HasNormals()) {
            normal = source_.normals[a] * (1.0f - t) + source_.normals[b] * t;
            const float length = glm::length(normal);
            normal = length > 1e-12f ? normal / length : source_.normals[a];
        }
        const glm::vec2 uv =
            source_.HasUv() ? source_.uv[a] * (1.0f - t) + source_.uv[b] * t : glm::vec2(0.0f);
        const BoneWeights weights = source_.IsSkinned()
                                        ? BoneWeights::Mix(source_.boneWeights[a], source_.boneWeights[b], t)
                                        : BoneWeights{};
        split.negative = pieces_[0].AddVertex(position, normal, uv, weights);
        split.positive = pieces_[1].AddVertex(position, normal, uv, weights);
        split.point = PointAt(position, weights);
        return split;
    }

    static std::uint32_t Of(const EdgeSplit& split, std::int8_t side) {
        return side < 0 ? split.negative : split.positive;
    }

    void SplitTriangle(std::size_t submesh, const std::uint32_t (&tri)[3]) {
        const std::int8_t sides[3] = {b_.side[tri[0]], b_.side[tri[1]], b_.side[tri[2]]};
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
        (void)sc;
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
        const std::size_t pointCount = b_.points.size();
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

    /// When the only loop turns one way, once around, finds the corner to fan
    /// it from (its sharpest) and how it winds round `normal` (+1 or −1);
    /// false otherwise. Lengths stay squared and neighbours are stepped, not
    /// taken modulo: this runs over every point of the section.
    bool FindConvexFan(glm::vec3 normal, std::size_t& apex, float& winding) const {
        const auto& loop = b_.loopIndices;
        const std::size_t n = loop.size();
        const float kStraight = 1e-5f * std::max(1.0f, planeExtent_);
        const float kStraight2 = kStraight * kStraight;
        const glm::vec3* at = b_.pointPositions.data();
        // The edge direction's turns round the plane, counted as crossings of
        // one in-plane axis (no trigonometry): a convex loop turns exactly once.
        glm::vec3 axisU, axisV;
        PlaneAxes(normal, axisU, axisV);
        int turns = 0;
        float sharpest = -1.0f;
        float sign = 0.0f;
        glm::vec3 prev = at[loop[n - 1]], here = at[loop[0]];
        glm::vec3 in = here - prev;
        float in2 = glm::dot(in, in);
        for (std::size_t k = 0; k < n; ++k) {
            const glm::vec3 next = at[loop[k + 1 < n ? k + 1 : 0]];
            const glm::vec3 out = next - here;
            const float out2 = glm::dot(out, out);
            const float turn = glm::dot(glm::cross(in, out), normal);
            const float scale2 = in2 * out2;
            if (!(scale2 > 0.0f)) return false;  // repeated point: let the tessellator sort it out
            // A corner that strays from the line of its neighbours by less than
            // float noise is straight: split planar quads put points there.
            const glm::vec3 chord = next - prev;
            if (turn * turn > kStraight2 * glm::dot(chord, chord)) {
                if (sign == 0.0f) sign = turn > 0 ? 1.0f : -1.0f;
                if (turn * sign < 0.0f) return false;  // a reflex corner: concave
            }
            const bool inBelow = glm::dot(in, axisV) < 0.0f, outBelow = glm::dot(out, axisV) < 0.0f;
            // Turning left the direction passes +U going up, turning right going down.
            turns += int(turn > 0.0f && inBelow && !outBelow) - int(turn < 0.0f && !inBelow && outBelow);
            const float sharpness = turn * turn / scale2;
            if (sharpness > sharpest) sharpest = sharpness, apex = k;
            prev = here, here = next, in = out, in2 = out2;
        }
        // A loop that turns twice round (a star) is not convex either.
        if (sign == 0.0f || float(turns) != sign) return false;
        winding = sign;
        return true;
    }

    /// Caps `piece` with a fan of the only loop from corner `apex`: one cap
    /// vertex per loop point, triangles facing `outward`.
    std::size_t FanCap(PieceWriter& piece, glm::vec3 outward, glm::vec3 u, glm::vec3 v, std::size_t apex,
                       bool flip) {
        const auto& loop = b_.loopIndices;
        const std::size_t n = loop.size();
        const auto base = std::uint32_t(piece.mesh().vertices.size());
        for (std::size_t k = 0; k < n; ++k) {
            const CutPoint& point = b_.points[loop[k]];
            piece.AddVertex(point.position, outward,
                            {glm::dot(point.position, u), glm::dot(point.position, v)}, point.weights);
        }
        const std::uint32_t first = base + std::uint32_t(apex);
        std::size_t k = apex + 1 < n ? apex + 1 : 0;
        for (std::size_t t = 0; t + 2 < n; ++t) {
            const std::size_t next = k + 1 < n ? k + 1 : 0;
            const std::uint32_t b = base + std::uint32_t(k), c = base + std::uint32_t(next);
            if (flip) {
                piece.Triangle(capSubmesh_, first, c, b);
            } else {
                piece.Triangle(capSubmesh_, first, b, c);
            }
            k = next;
        }
        return n - 2;
    }

    std::uint32_t NextUnused(std::uint32_t point) {
        std::uint32_t& k = b_.cursor[point];
        for (; k < b_.outStart[point + 1]; ++k)
            if (!b_.used[b_.outOrder[k]]) return b_.outOrder[k];
        return kNone;
    }

    std::size_t CapPiece(PieceWriter& piece, glm::vec3 outward, glm::vec3 u, glm::vec3 v) {
        if (b_.loopStarts.size() < 2) return 0;
        // A single convex loop (a bullet, a crate, a limb) is a fan; anything
        // else goes to the tessellator, which allocates as it works.
        std::size_t apex = 0;
        float winding = 0.0f;
        if (b_.loopStarts.size() == 2 && FindConvexFan(outward, apex, winding))
            return FanCap(piece, outward, u, v, apex, winding < 0.0f);
        b_.capTriangles.clear();
        if (!b_.tessellator.Fill(b_.pointPositions, b_.loopIndices, b_.loopStarts, outward, b_.capTriangles))
            return 0;
        const auto& added = b_.tessellator.added();
        const std::size_t pointCount = b_.points.size();
        auto positionOf = [&](std::uint32_t id) {
            return id < pointCount ? b_.points[id].position : added[id - pointCount].position;
        };
        // The tessellator winds all triangles of a polygon alike; turn them all
        // if they face into the piece.
        float facing = 0.0f;
        for (std::size_t t = 0; t + 2 < b_.capTriangles.size(); t += 3) {
            const glm::vec3 a = positionOf(b_.capTriangles[t]);
            facing += glm::dot(
                glm::cross(positionOf(b_.capTriangles[t + 1]) - a, positionOf(b_.capTriangles[t + 2]) - a),
                outward);
        }
        const bool flip = facing < 0.0f;
        b_.capVertexOf.assign(pointCount + added.size(), kNone);
        auto capVertex = [&](std::uint32_t id) {
            std::uint32_t& vertex = b_.capVertexOf[id];
            if (vertex == kNone) {
                const std::uint32_t like = id < pointCount ? id : added[id - pointCount].like;
                const glm::vec3 position = positionOf(id);
                vertex = piece.AddVertex(position, outward, {glm::dot(position, u), glm::dot(position, v)},
                                         b_.points[like].weights);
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
    static constexpr std::size_t kBadIndex = ~std::size_t(0);
    std::size_t capSubmesh_ = 0;
    float planeExtent_ = 1.0f;             // units: size of the source, for tolerances
    std::uint32_t sideCount_[2] = {0, 0};  // source vertices on each piece's side (or on the plane)

public:
    void FinishBounds() {
        for (PieceWriter& piece : pieces_) piece.FinishBounds();
    }
};

}  // namespace

MeshSlicer::MeshSlicer() : buffers_(std::make_unique<Buffers>()) {}
MeshSlicer::~MeshSlicer() = default;

void MeshSlicer::Reserve(std::size_t vertices, std::size_t triangles) {
    Buffers& b = *buffers_;
    b.side.reserve(vertices);
    for (auto& map : b.map) map.reserve(vertices);
    const auto section = std::size_t(std::sqrt(double(triangles))) * 8 + 64;
    b.edges.Clear(section);
    b.pointsByPosition.Clear(section);
    b.points.reserve(section);
    b.pointPositions.reserve(section);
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
    Cut cut(*buffers_, source, plane, negative, positive);
    if (!cut.Classify()) return refuse(SliceOutcome::Missed);
    const bool appendCap =
        options.capSubmesh < 0 || std::size_t(options.capSubmesh) >= source.submeshes.size();
    const std::size_t capSubmesh = appendCap ? source.submeshes.size() : std::size_t(options.capSubmesh);
    cut.Prepare(capSubmesh, source.submeshes.size() + (appendCap ? 1 : 0));
    if (!cut.SplitTriangles()) return refuse(SliceOutcome::InvalidMesh);
    if (!cut.BothPiecesHaveTriangles()) return refuse(SliceOutcome::Missed);
    stats_.capLoops = cut.CapPieces(options.capUvScale, stats_);
    cut.FinishBounds();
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
