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

namespace {

// A source vertex's entry in the remap table: its side in the top two bits,
// below them its index in that side's piece (or, on the plane, its index in
// the list of plane vertices, which sit in both pieces).
constexpr std::uint32_t kSideShift = 30;
constexpr std::uint32_t kBelowCode = 1, kAboveCode = 2, kPlaneCode = 3;
constexpr std::uint32_t kIndexMask = (1u << kSideShift) - 1;

/// A source vertex on the plane: it is copied into both pieces.
struct PlaneVertex {
    std::uint32_t vertex[2];  ///< its index in the negative and the positive piece
};

// Per-point flags of the chained section.
constexpr std::uint8_t kHasIn = 1, kWelded = 2, kVisited = 4;

}  // namespace

struct MeshSlicer::Buffers {
    std::vector<std::uint32_t> remap;  // per source vertex, see kSideShift
    std::vector<PlaneVertex> planeVertices;
    std::vector<std::uint32_t> runStarts;  // first vertex of each run of source vertices on one side

    std::vector<std::uint32_t>
        straddling;  // first index of each triangle not wholly off the plane on one side
    std::vector<std::size_t> straddleEnd;  // per submesh: end of its entries in `straddling`
    std::vector<std::size_t> wholeEnd[2];  // per submesh: indices of whole triangles in each piece

    // Direct path: section points keyed by source edge (or vertex), chained by `next`.
    detail::FlatTable<std::uint64_t, std::uint32_t, EdgeHash> pointsByEdge;
    std::vector<std::uint32_t> pointVertex[2];  // a point's vertex in each piece
    std::vector<std::uint32_t> next;            // the next point round the negative piece's section
    std::vector<std::uint8_t> pointFlags;
    std::vector<std::uint32_t> chainStarts;

    // General path: points welded by position, loops built from segments.
    detail::FlatTable<std::uint64_t, EdgeSplit, EdgeHash> edges;
    detail::FlatTable<PositionKey, std::uint32_t, PositionHash> pointsByPosition;
    std::vector<Segment> segments[2];

    std::vector<CutPoint> points;
    std::vector<glm::vec3> pointPositions;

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

/// Bounds of `count` points. The coordinates are taken as one flat list, four
/// points (twelve floats) at a time, so the loop vectorises.
void BoundsOf(const glm::vec3* points, std::size_t count, glm::vec3& low, glm::vec3& high) {
    constexpr int kLanes = 12;
    low = glm::vec3(std::numeric_limits<float>::max()), high = -low;
    if (count == 0) return;
    const float* f = &points[0].x;
    const std::size_t total = count * 3;
    float lo[kLanes], hi[kLanes];
    for (int j = 0; j < kLanes; ++j) lo[j] = std::numeric_limits<float>::max(), hi[j] = -lo[j];
    std::size_t k = 0;
    for (; k + kLanes <= total; k += kLanes) {
        for (int j = 0; j < kLanes; ++j) {
            lo[j] = std::min(lo[j], f[k + j]);
            hi[j] = std::max(hi[j], f[k + j]);
        }
    }
    for (int j = 0; k < total; ++k, ++j) {
        lo[j] = std::min(lo[j], f[k]);
        hi[j] = std::max(hi[j], f[k]);
    }
    for (int j = 0; j < kLanes; ++j) {
        low[j % 3] = std::min(low[j % 3], lo[j]);
        high[j % 3] = std::max(high[j % 3], hi[j]);
    }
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
        if ((entry >> kSideShift) == kPlaneCode)
            return buffers_.planeVertices[entry & kIndexMask].vertex[index_];
        return entry & kIndexMask;
    }

    /// Sets the vertex count (and every attribute the source has to match; the others empty).
    /// Growing zeroes only past the previous size, shrinking keeps the capacity.
    void ResizeVertices(std::size_t count) {
        mesh_.vertices.resize(count);
        Match(source_.normals, mesh_.normals, count);
        Match(source_.uv, mesh_.uv, count);
        Match(source_.boneWeights, mesh_.boneWeights, count);
    }

    /// Remembers how many vertices were copied from the source and their bounds.
    void SetSideVertices(std::size_t count, glm::vec3 low, glm::vec3 high) {
        ResizeVertices(count);
        mesh_.bounds = {low, high};
        sideVertices_ = count;
    }
    std::size_t sideVertices() const { return sideVertices_; }

    /// Widens the bounds over the vertices added on the cut.
    void FinishBounds() {
        for (std::size_t k = sideVertices_; k < mesh_.vertices.size(); ++k) {
            mesh_.bounds.min = glm::min(mesh_.bounds.min, mesh_.vertices[k]);
            mesh_.bounds.max = glm::max(mesh_.bounds.max, mesh_.vertices[k]);
        }
        if (mesh_.vertices.empty()) mesh_.bounds = {};
    }

    /// Writes vertex `index` (which exists), with the attributes the source has.
    void SetVertex(std::size_t index, glm::vec3 position, glm::vec3 normal, glm::vec2 uv,
                   const BoneWeights& weights) {
        mesh_.vertices[index] = position;
        if (source_.HasNormals()) mesh_.normals[index] = normal;
        if (source_.HasUv()) mesh_.uv[index] = uv;
        if (source_.IsSkinned()) mesh_.boneWeights[index] = weights;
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

    /// Classifies the vertices and copies each into its piece (both, on the
    /// plane); false when all lie on one side (a miss).
    bool Classify() {
        const std::size_t count = source_.vertices.size();
        // Distances below this count as on the plane, so a cut through vertices
        // does not leave slivers thinner than float precision.
        const float extent = glm::length(source_.bounds.Size()) + glm::length(source_.bounds.Center());
        planeExtent_ = extent;
        GrowTo(b_.remap, count);
        const float tolerance = 1e-6f * std::max(1.0f, extent);
        CopyVertices(tolerance);
        // Some vertex lies off each piece's side: both sides hold one.
        return sideCount_[0] < count && sideCount_[1] < count;
    }

    /// Splits every triangle; false when an index names no vertex.
    bool SplitTriangles() {
        const std::size_t submeshes = source_.submeshes.size();
        GrowTo(b_.straddling, source_.TriangleCount());
        GrowTo(b_.straddleEnd, submeshes);
        for (auto& ends : b_.wholeEnd) GrowTo(ends, submeshes);
        std::size_t straddling = 0;
        for (std::size_t s = 0; s < submeshes; ++s) {
            if (!SortTriangles(s, straddling)) return false;
            b_.straddleEnd[s] = straddling;
        }
        direct_ = SplitDirect();
        if (direct_) return true;
        // Faces or edges lying in the plane, or a section that does not chain
        // up point to point: weld by position and build loops from segments.
        for (int p = 0; p < 2; ++p) {
            pieces_[p].ResizeVertices(sideCount_[p]);
            for (std::size_t s = 0; s < submeshes; ++s)
                pieces_[p].mesh().submeshes[s].resize(b_.wholeEnd[p][s]);
        }
        const std::size_t expected = straddling * 2 + 16;
        b_.edges.Clear(expected);
        b_.pointsByPosition.Clear(expected);
        b_.points.clear();
        std::size_t k = 0;
        for (std::size_t s = 0; s < submeshes; ++s) {
            for (; k < b_.straddleEnd[s]; ++k) {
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
        glm::vec3 u, v;
        PlaneAxes(plane_.normal, u, v);
        u *= uvScale, v *= uvScale;
        if (direct_) return CapBothPieces(u, v, stats);
        b_.pointPositions.resize(b_.points.size());
        for (std::size_t i = 0; i < b_.points.size(); ++i) b_.pointPositions[i] = b_.points[i].position;
        std::size_t loops = 0;
        for (int p = 0; p < 2; ++p) {
            // The negative piece lies below the plane, so its cap faces along the normal.
            const glm::vec3 outward = p == 0 ? plane_.normal : -plane_.normal;
            loops += BuildLoops(pieces_[p].segments());
            stats.capTriangles += CapPiece(pieces_[p], outward, u, v);
        }
        return loops;
    }

    void FinishBounds() {
        for (PieceWriter& piece : pieces_) piece.FinishBounds();
    }

private:
    PieceWriter& PieceOn(std::int8_t side) { return pieces_[side < 0 ? 0 : 1]; }

    static std::int8_t SideOfEntry(std::uint32_t entry) {
        const std::uint32_t code = entry >> kSideShift;
        return std::int8_t(int(code == kAboveCode) - int(code == kBelowCode));
    }
    std::int8_t SideOf(std::uint32_t i) const { return SideOfEntry(b_.remap[i]); }

    /// Classifies and numbers the source vertices in one pass without
    /// branches on the side, noting where the side changes; then copies each
    /// run of vertices on one side into its piece as a block (meshes keep
    /// neighbouring vertices together, so the runs are long).
    void CopyVertices(float tolerance) {
        const std::size_t count = source_.vertices.size();
        GrowTo(b_.planeVertices, count);
        GrowTo(b_.runStarts, count + 1);
        const glm::vec3* __restrict inPosition = source_.vertices.data();
        std::uint32_t* __restrict remap = b_.remap.data();
        std::uint32_t* __restrict runs = b_.runStarts.data();
        PlaneVertex* __restrict planes = b_.planeVertices.data();
        const glm::vec3 normal = plane_.normal;
        const float offset = plane_.distance;
        std::uint32_t n0 = 0, n1 = 0, onPlane = 0, previous = 0;
        std::size_t runCount = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const glm::vec3 p = inPosition[i];
            const float d = normal.x * p.x + normal.y * p.y + normal.z * p.z - offset;
            const bool isBelow = d<-tolerance, isAbove = d> tolerance;
            const std::uint32_t code = std::uint32_t(!isAbove) | std::uint32_t(!isBelow) << 1;
            std::uint32_t entry = code << kSideShift | (isAbove ? n1 : n0);
            if (code == kPlaneCode) [[unlikely]] {
                entry = kPlaneCode << kSideShift | onPlane;
                planes[onPlane++] = {{n0, n1}};
            }
            remap[i] = entry;
            runs[runCount] = std::uint32_t(i);
            runCount += code != previous;
            previous = code;
            n0 += !isAbove;
            n1 += !isBelow;
        }
        runs[runCount] = std::uint32_t(count);
        pieces_[0].ResizeVertices(n0);
        pieces_[1].ResizeVertices(n1);
        for (std::size_t r = 0; r < runCount; ++r) {
            const std::uint32_t begin = runs[r], end = runs[r + 1];
            const std::uint32_t entry = remap[begin];
            const std::uint32_t code = entry >> kSideShift;
            if (code == kPlaneCode) {
                for (int p = 0; p < 2; ++p) CopyRun(p, begin, end, planes[entry & kIndexMask].vertex[p]);
            } else {
                CopyRun(code == kAboveCode ? 1 : 0, begin, end, entry & kIndexMask);
            }
        }
        for (int p = 0; p < 2; ++p) {
            glm::vec3 low, high;
            Mesh& mesh = pieces_[p].mesh();
            BoundsOf(mesh.vertices.data(), mesh.vertices.size(), low, high);
            pieces_[p].SetSideVertices(mesh.vertices.size(), low, high);
        }
        sideCount_[0] = n0;
        sideCount_[1] = n1;
    }

    /// Copies source vertices [begin, end) to piece `p` from vertex `to` on.
    void CopyRun(int p, std::uint32_t begin, std::uint32_t end, std::uint32_t to) {
        Mesh& mesh = pieces_[p].mesh();
        CopyBlock(source_.vertices, mesh.vertices, begin, end, to);
        CopyBlock(source_.normals, mesh.normals, begin, end, to);
        CopyBlock(source_.uv, mesh.uv, begin, end, to);
        CopyBlock(source_.boneWeights, mesh.boneWeights, begin, end, to);
    }

    template <class T>
    static void CopyBlock(const std::vector<T>& from, std::vector<T>& to, std::uint32_t begin,
                          std::uint32_t end, std::uint32_t at) {
        if (!from.empty()) std::copy(from.data() + begin, from.data() + end, to.data() + at);
    }

    /// Hands the triangles of submesh `s` wholly on one side to that piece and
    /// appends the rest to `straddling` (counting in `n`); false when an index
    /// names no vertex. Whole triangles are the vast majority: each is written
    /// to both pieces' lists in place and only its side's count moves on, so
    /// the loop has no branch on the side.
    bool SortTriangles(std::size_t s, std::size_t& n) {
        const auto& list = source_.submeshes[s];
        const std::size_t end = list.size() - list.size() % 3;
        const auto count = std::uint32_t(source_.vertices.size());
        const std::uint32_t* __restrict in = list.data();
        const std::uint32_t* __restrict remap = b_.remap.data();
        std::uint32_t* __restrict straddling = b_.straddling.data();
        auto& list0 = pieces_[0].mesh().submeshes[s];
        auto& list1 = pieces_[1].mesh().submeshes[s];
        std::size_t w0 = 0, w1 = 0, room0 = list0.size(), room1 = list1.size(), k = n;
        std::size_t t = 0;
        while (t < end) {
            const std::size_t chunk = std::min({(end - t) / 3, (room0 - w0) / 3, (room1 - w1) / 3});
            if (chunk == 0) {
                if (room0 - w0 < 3) Grow(list0, room0);
                if (room1 - w1 < 3) Grow(list1, room1);
                continue;
            }
            std::uint32_t* __restrict out0 = list0.data();
            std::uint32_t* __restrict out1 = list1.data();
            for (const std::size_t stop = t + chunk * 3; t < stop; t += 3) {
                const std::uint32_t a = in[t], b = in[t + 1], c = in[t + 2];
                if (std::max(std::max(a, b), c) >= count) [[unlikely]]
                    return false;
                const std::uint32_t ea = remap[a], eb = remap[b], ec = remap[c];
                const std::uint32_t code = (ea | eb | ec) >> kSideShift;
                const std::uint32_t va = ea & kIndexMask, vb = eb & kIndexMask, vc = ec & kIndexMask;
                out0[w0] = va, out0[w0 + 1] = vb, out0[w0 + 2] = vc;
                out1[w1] = va, out1[w1 + 1] = vb, out1[w1 + 2] = vc;
                w0 += code == kBelowCode ? 3 : 0;
                w1 += code == kAboveCode ? 3 : 0;
                straddling[k] = std::uint32_t(t);
                k += code == kPlaneCode;
            }
        }
        // Shrinking keeps the capacity, and the size tells the next cut how far it may write.
        list0.resize(w0);
        list1.resize(w1);
        b_.wholeEnd[0][s] = w0;
        b_.wholeEnd[1][s] = w1;
        n = k;
        return true;
    }

    /// Makes `list` (of `room` indices) longer for the loop writing into it.
    static void Grow(std::vector<std::uint32_t>& list, std::size_t& room) {
        list.resize(list.size() * 3 / 2 + 48);
        room = list.size();
    }

    // ---- Direct path: every straddling triangle crosses the plane (or only
    // touches it at one vertex). Each new point is keyed by its source edge, each
    // split triangle gives one segment of the section, and the segments chain
    // through those keys; the positive piece's section is the negative's reversed.

    /// Splits the straddling triangles; false (nothing kept) when some face or
    /// edge lies in the plane or the section does not chain up, which the
    /// general path handles.
    bool SplitDirect() {
        const std::size_t submeshes = source_.submeshes.size();
        const std::size_t total = submeshes ? b_.straddleEnd[submeshes - 1] : 0;
        {
            std::size_t k = 0;
            for (std::size_t s = 0; s < submeshes; ++s) {
                const std::uint32_t* list = source_.submeshes[s].data();
                for (; k < b_.straddleEnd[s]; ++k) {
                    const std::uint32_t* tri = list + b_.straddling[k];
                    const int onPlane = int(b_.remap[tri[0]] >> kSideShift == kPlaneCode) +
                                        int(b_.remap[tri[1]] >> kSideShift == kPlaneCode) +
                                        int(b_.remap[tri[2]] >> kSideShift == kPlaneCode);
                    if (onPlane >= 2) return false;
                }
            }
        }
        // Each triangle adds at most two points on edges and one at a vertex,
        // and at most two triangles to each piece.
        const std::size_t maxPoints = total * 3 + 1;
        b_.pointsByEdge.Clear(maxPoints);
        GrowTo(b_.points, maxPoints);
        GrowTo(b_.next, maxPoints);
        GrowTo(b_.pointFlags, maxPoints);
        for (auto& vertices : b_.pointVertex) GrowTo(vertices, maxPoints);
        pointCount_ = 0;
        splitCount_ = 0;
        chainFault_ = false;
        for (int p = 0; p < 2; ++p) pieces_[p].ResizeVertices(sideCount_[p] + 2 * total);
        std::size_t k = 0;
        for (std::size_t s = 0; s < submeshes; ++s) {
            const std::size_t first = k;
            for (int p = 0; p < 2; ++p) {
                auto& list = pieces_[p].mesh().submeshes[s];
                written_[p] = b_.wholeEnd[p][s];
                list.resize(written_[p] + 6 * (b_.straddleEnd[s] - first));
                out_[p] = list.data();
            }
            const std::uint32_t* list = source_.submeshes[s].data();
            for (; k < b_.straddleEnd[s]; ++k) SplitDirectTriangle(list + b_.straddling[k]);
            for (int p = 0; p < 2; ++p) pieces_[p].mesh().submeshes[s].resize(written_[p]);
        }
        for (int p = 0; p < 2; ++p) pieces_[p].ResizeVertices(sideCount_[p] + splitCount_);
        if (!chainFault_ && WeldChainEnds() && ChainLoops()) return true;
        return false;
    }

    void SplitDirectTriangle(const std::uint32_t* tri) {
        const std::uint32_t codes[3] = {b_.remap[tri[0]] >> kSideShift, b_.remap[tri[1]] >> kSideShift,
                                        b_.remap[tri[2]] >> kSideShift};
        // Rotate so that the vertex on the plane (or the lone one) comes first;
        // rotation keeps the winding.
        int first;
        if (codes[0] == kPlaneCode || codes[1] == kPlaneCode || codes[2] == kPlaneCode) {
            first = codes[0] == kPlaneCode ? 0 : codes[1] == kPlaneCode ? 1 : 2;
        } else {
            first = codes[0] == codes[1] ? 2 : codes[0] == codes[2] ? 1 : 0;
        }
        const std::uint32_t a = tri[first], b = tri[(first + 1) % 3], c = tri[(first + 2) % 3];
        const std::uint32_t ca = codes[first], cb = codes[(first + 1) % 3], cc = codes[(first + 2) % 3];
        if (ca == kPlaneCode) {
            const int pb = int(cb == kAboveCode), pc = int(cc == kAboveCode);
            if (pb == pc) {
                // Touching the plane at one vertex only: whole on the other side.
                Emit(pb, pieces_[pb].Vertex(a), pieces_[pb].Vertex(b), pieces_[pb].Vertex(c));
                return;
            }
            // a on the plane, b and c apart: two triangles meeting at p on bc.
            const std::uint32_t p = EdgePoint(b, c), pa = VertexPoint(a);
            Emit(pb, pieces_[pb].Vertex(a), pieces_[pb].Vertex(b), b_.pointVertex[pb][p]);
            Emit(pc, pieces_[pc].Vertex(a), b_.pointVertex[pc][p], pieces_[pc].Vertex(c));
            if (pb == 0) {
                Link(p, pa);
            } else {
                Link(pa, p);
            }
            return;
        }
        // a alone on its side: a triangle there, a quad on the other.
        const int lone = int(ca == kAboveCode), rest = 1 - lone;
        const std::uint32_t p = EdgePoint(a, b), q = EdgePoint(c, a);
        Emit(lone, pieces_[lone].Vertex(a), b_.pointVertex[lone][p], b_.pointVertex[lone][q]);
        const std::uint32_t rp = b_.pointVertex[rest][p], rq = b_.pointVertex[rest][q];
        const std::uint32_t rb = pieces_[rest].Vertex(b), rc = pieces_[rest].Vertex(c);
        Emit(rest, rp, rb, rc);
        Emit(rest, rp, rc, rq);
        if (lone == 0) {
            Link(p, q);
        } else {
            Link(q, p);
        }
    }

    /// Writes a triangle into the room made for piece `p`'s current submesh.
    void Emit(int p, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        std::uint32_t* out = out_[p] + written_[p];
        out[0] = a, out[1] = b, out[2] = c;
        written_[p] += 3;
    }

    std::uint32_t NewPoint(glm::vec3 position, const BoneWeights& weights) {
        const std::uint32_t id = pointCount_++;
        b_.points[id] = {position, weights};
        b_.next[id] = kNone;
        b_.pointFlags[id] = 0;
        return id;
    }

    /// The point where edge (a, b) meets the plane (a and b on opposite sides);
    /// the first lookup makes its vertex in both pieces.
    std::uint32_t EdgePoint(std::uint32_t a, std::uint32_t b) {
        const std::uint64_t key = a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
        bool inserted = false;
        std::uint32_t& id = b_.pointsByEdge.FindOrInsert(key, inserted);
        if (!inserted) return id;
        glm::vec3 position, normal;
        glm::vec2 uv;
        BoneWeights weights;
        Interpolate(a, b, position, normal, uv, weights);
        id = NewPoint(position, weights);
        const std::uint32_t split = splitCount_++;
        for (int p = 0; p < 2; ++p) {
            const std::uint32_t vertex = sideCount_[p] + split;
            b_.pointVertex[p][id] = vertex;
            pieces_[p].SetVertex(vertex, position, normal, uv, weights);
        }
        return id;
    }

    /// The point at source vertex `i`, which lies on the plane.
    std::uint32_t VertexPoint(std::uint32_t i) {
        bool inserted = false;
        std::uint32_t& id = b_.pointsByEdge.FindOrInsert(std::uint64_t(i) << 32 | i, inserted);
        if (!inserted) return id;
        id = NewPoint(source_.vertices[i], source_.IsSkinned() ? source_.boneWeights[i] : BoneWeights{});
        for (int p = 0; p < 2; ++p) b_.pointVertex[p][id] = pieces_[p].Vertex(i);
        return id;
    }

    /// Records the negative piece's section edge from → to; a point with two
    /// ways on (or in) is not a simple loop.
    void Link(std::uint32_t from, std::uint32_t to) {
        if (b_.next[from] != kNone || (b_.pointFlags[to] & kHasIn)) {
            chainFault_ = true;
            return;
        }
        b_.next[from] = to;
        b_.pointFlags[to] |= kHasIn;
    }

    /// Joins chains that end where another starts at the same position: a seam
    /// of split vertices (for hard edges or texture coordinates) crosses the
    /// section there. False when some end finds no start.
    bool WeldChainEnds() {
        b_.chainStarts.clear();
        for (std::uint32_t id = 0; id < pointCount_; ++id)
            if (!(b_.pointFlags[id] & kHasIn)) b_.chainStarts.push_back(id);
        if (b_.chainStarts.empty()) return true;
        b_.pointsByPosition.Clear(b_.chainStarts.size());
        for (std::uint32_t id : b_.chainStarts) {
            bool inserted = false;
            std::uint32_t& start = b_.pointsByPosition.FindOrInsert(KeyOf(b_.points[id].position), inserted);
            if (!inserted) return false;  // two chains start at one place: a pinch
            start = id;
        }
        std::size_t welded = 0;
        for (std::uint32_t id = 0; id < pointCount_; ++id) {
            if (b_.next[id] != kNone) continue;
            bool inserted = false;
            std::uint32_t& start = b_.pointsByPosition.FindOrInsert(KeyOf(b_.points[id].position), inserted);
            if (inserted || start == kNone || start == id) return false;
            // The end takes the start's place in the chain.
            b_.next[id] = b_.next[start];
            b_.pointFlags[start] |= kWelded;
            start = kNone;
            ++welded;
        }
        return welded == b_.chainStarts.size();
    }

    /// Walks the chains into loops in `loopIndices` / `loopStarts` (in the
    /// negative piece's winding); false when a walk runs off.
    bool ChainLoops() {
        b_.loopIndices.clear();
        b_.loopStarts.clear();
        b_.loopStarts.push_back(0);
        for (std::uint32_t id = 0; id < pointCount_; ++id) {
            if (b_.pointFlags[id] & (kWelded | kVisited)) continue;
            const auto loopBegin = std::uint32_t(b_.loopIndices.size());
            std::uint32_t at = id;
            do {
                if (at == kNone || (b_.pointFlags[at] & (kWelded | kVisited))) return false;
                b_.pointFlags[at] |= kVisited;
                b_.loopIndices.push_back(at);
                at = b_.next[at];
            } while (at != id);
            if (b_.loopIndices.size() - loopBegin < 3) {
                b_.loopIndices.resize(loopBegin);
            } else {
                b_.loopStarts.push_back(std::uint32_t(b_.loopIndices.size()));
            }
        }
        return true;
    }

    /// Caps both pieces from the negative piece's loops: the positive piece
    /// gets the same triangles turned over.
    std::size_t CapBothPieces(glm::vec3 u, glm::vec3 v, SliceStats& stats) {
        const std::size_t loops = b_.loopStarts.size() - 1;
        if (loops == 0) return 0;
        b_.pointPositions.resize(pointCount_);
        for (std::uint32_t i = 0; i < pointCount_; ++i) b_.pointPositions[i] = b_.points[i].position;
        const glm::vec3 normal = plane_.normal;
        std::size_t apex = 0;
        float winding = 0.0f;
        if (loops == 1 && FindConvexFan(normal, apex, winding)) {
            stats.capTriangles += FanCap(pieces_[0], normal, u, v, apex, winding < 0.0f);
            stats.capTriangles += FanCap(pieces_[1], -normal, u, v, apex, winding > 0.0f);
            return 2 * loops;
        }
        bool flip = false;
        if (!Tessellate(normal, flip)) return 2 * loops;
        stats.capTriangles += EmitCap(pieces_[0], normal, u, v, flip);
        stats.capTriangles += EmitCap(pieces_[1], -normal, u, v, !flip);
        return 2 * loops;
    }

    /// Interpolates the attributes where edge (a, b) meets the plane; a and b lie on opposite sides.
    void Interpolate(std::uint32_t a, std::uint32_t b, glm::vec3& position, glm::vec3& normal, glm::vec2& uv,
                     BoneWeights& weights) const {
        // Both faces sharing an edge split it from the same end, so their new
        // points come out bit for bit the same.
        if (Before(source_.vertices[b], source_.vertices[a])) std::swap(a, b);
        // Off the plane on both ends, so the distances need no snapping.
        const float da = plane_.SignedDistance(source_.vertices[a]),
                    db = plane_.SignedDistance(source_.vertices[b]);
        const float t = da / (da - db);
        position = source_.vertices[a] + (source_.vertices[b] - source_.vertices[a]) * t;
        normal = glm::vec3(0.0f);
        if (source_.HasNormals()) {
            normal = source_.normals[a] * (1.0f - t) + source_.normals[b] * t;
            const float length = glm::length(normal);
            normal = length > 1e-12f ? normal / length : source_.normals[a];
        }
        uv = source_.HasUv() ? source_.uv[a] * (1.0f - t) + source_.uv[b] * t : glm::vec2(0.0f);
        weights = source_.IsSkinned() ? BoneWeights::Mix(source_.boneWeights[a], source_.boneWeights[b], t)
                                      : BoneWeights{};
    }

    // ---- General path.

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
        Mesh& mesh = piece.mesh();
        const auto base = std::uint32_t(mesh.vertices.size());
        piece.ResizeVertices(base + n);
        for (std::size_t k = 0; k < n; ++k) {
            const CutPoint& point = b_.points[loop[k]];
            piece.SetVertex(base + k, point.position, outward,
                            {glm::dot(point.position, u), glm::dot(point.position, v)}, point.weights);
        }
        auto& list = mesh.submeshes[capSubmesh_];
        const std::size_t begin = list.size();
        list.resize(begin + 3 * (n - 2));
        std::uint32_t* out = list.data() + begin;
        const std::uint32_t first = base + std::uint32_t(apex);
        std::size_t k = apex + 1 < n ? apex + 1 : 0;
        for (std::size_t t = 0; t + 2 < n; ++t, out += 3) {
            const std::size_t next = k + 1 < n ? k + 1 : 0;
            const std::uint32_t b = base + std::uint32_t(k), c = base + std::uint32_t(next);
            out[0] = first, out[1] = flip ? c : b, out[2] = flip ? b : c;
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
        bool flip = false;
        if (!Tessellate(outward, flip)) return 0;
        return EmitCap(piece, outward, u, v, flip);
    }

    glm::vec3 CapPointPosition(std::uint32_t id) const {
        const std::size_t pointCount = b_.pointPositions.size();
        return id < pointCount ? b_.pointPositions[id] : b_.tessellator.added()[id - pointCount].position;
    }

    /// Fills the loops into `capTriangles`; `flip` tells whether they face
    /// against `outward`. False when the tessellator fails.
    bool Tessellate(glm::vec3 outward, bool& flip) {
        b_.capTriangles.clear();
        if (!b_.tessellator.Fill(b_.pointPositions, b_.loopIndices, b_.loopStarts, outward, b_.capTriangles))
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
        const std::size_t pointCount = b_.pointPositions.size();
        b_.capVertexOf.assign(pointCount + added.size(), kNone);
        auto capVertex = [&](std::uint32_t id) {
            std::uint32_t& vertex = b_.capVertexOf[id];
            if (vertex == kNone) {
                const std::uint32_t like = id < pointCount ? id : added[id - pointCount].like;
                const glm::vec3 position = CapPointPosition(id);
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
    std::size_t capSubmesh_ = 0;
    float planeExtent_ = 1.0f;             // units: size of the source, for tolerances
    std::uint32_t sideCount_[2] = {0, 0};  // source vertices on each piece's side (or on the plane)
    bool direct_ = false;                  // the section was chained by edge keys
    // Direct path state.
    std::uint32_t pointCount_ = 0, splitCount_ = 0;
    bool chainFault_ = false;
    std::uint32_t* out_[2] = {nullptr, nullptr};  // the current submesh's list in each piece
    std::size_t written_[2] = {0, 0};             // indices written there
};

}  // namespace

MeshSlicer::MeshSlicer() : buffers_(std::make_unique<Buffers>()) {}
MeshSlicer::~MeshSlicer() = default;

void MeshSlicer::Reserve(std::size_t vertices, std::size_t triangles) {
    Buffers& b = *buffers_;
    b.remap.reserve(vertices);
    b.straddling.reserve(triangles);
    // A plane crosses about √triangles edges of a closed mesh.
    const auto section = std::size_t(std::sqrt(double(triangles))) * 8 + 64;
    b.pointsByEdge.Clear(section);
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
    // The remap table keeps a vertex index in 30 bits.
    if (count > (std::size_t(1) << 30)) return refuse(SliceOutcome::InvalidMesh);
    Cut cut(*buffers_, source, plane, negative, positive);
    const bool appendCap =
        options.capSubmesh < 0 || std::size_t(options.capSubmesh) >= source.submeshes.size();
    const std::size_t capSubmesh = appendCap ? source.submeshes.size() : std::size_t(options.capSubmesh);
    cut.Prepare(capSubmesh, source.submeshes.size() + (appendCap ? 1 : 0));
    if (!cut.Classify()) return refuse(SliceOutcome::Missed);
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
