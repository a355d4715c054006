// Split straddlers, the general path: faces or edges lying in the plane, or
// a section that does not chain up point to point. Each crossing edge is
// split once, its new vertex added to both pieces as it is made; points of
// the section are welded by position, each split triangle adds a segment to
// each piece's section, and the loops are built from the segments.

#include "platform/slicer/cut.h"

namespace engine::detail {

namespace {

/// The split vertex in the piece on `side`.
std::uint32_t Of(const EdgeSplit& split, std::int8_t side) {
    return side < 0 ? split.negative : split.positive;
}

}  // namespace

void Cut::SplitGeneral() {
    const std::size_t submeshes = source_.submeshes.size();
    const std::size_t straddling = submeshes ? b_.straddleEnd[submeshes - 1] : 0;
    for (int p = 0; p < 2; ++p) {
        pieces_[p].ResizeVertices(sideCount_[p]);
        pieces_[p].mesh().bounds = CopySideVertices(p).Result();
        for (std::size_t s = 0; s < submeshes; ++s) pieces_[p].mesh().submeshes[s].resize(b_.wholeEnd[p][s]);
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

void Cut::SplitTriangle(std::size_t submesh, const std::uint32_t (&tri)[3]) {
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
        const bool lone =
            onPlane == 1 ? sides[k] == 0 : sides[k] != sides[(k + 1) % 3] && sides[k] != sides[(k + 2) % 3];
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

void Cut::Whole(std::size_t submesh, const std::uint32_t (&tri)[3], const std::int8_t (&sides)[3],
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
void Cut::Coplanar(std::size_t submesh, const std::uint32_t (&tri)[3]) {
    const glm::vec3& a = source_.vertices[tri[0]];
    const glm::vec3 facing = glm::cross(source_.vertices[tri[1]] - a, source_.vertices[tri[2]] - a);
    PieceWriter& piece = PieceOn(glm::dot(facing, plane_.normal) > 0.0f ? -1 : 1);
    piece.Triangle(submesh, piece.Vertex(tri[0]), piece.Vertex(tri[1]), piece.Vertex(tri[2]));
    for (int k = 0; k < 3; ++k) piece.AddSegment(PointOfVertex(tri[k]), PointOfVertex(tri[(k + 1) % 3]));
}

/// The new vertex where the edge (a, b) meets the plane; a and b lie on opposite sides.
const EdgeSplit& Cut::Split(std::uint32_t a, std::uint32_t b) {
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

/// Interpolates the attributes where edge (a, b) meets the plane; a and b lie on opposite sides.
void Cut::Interpolate(std::uint32_t a, std::uint32_t b, glm::vec3& position, glm::vec3& normal, glm::vec2& uv,
                      BoneWeights& weights) const {
    EdgeCut cut;
    CutEdge(source_.vertices.data(), a, b, plane_.normal, plane_.distance, cut, position);
    normal = source_.HasNormals() ? LerpNormal(source_.normals.data(), cut) : glm::vec3(0.0f);
    uv = source_.HasUv() ? LerpUv(source_.uv.data(), cut) : glm::vec2(0.0f);
    weights = source_.IsSkinned() ? MixWeights(source_.boneWeights.data(), cut) : BoneWeights{};
}

std::uint32_t Cut::PointAt(glm::vec3 position, const BoneWeights& weights) {
    bool inserted = false;
    std::uint32_t& id = b_.pointsByPosition.FindOrInsert(KeyOf(position), inserted);
    if (inserted) id = NewPoint(position, weights);
    return id;
}

/// The point of the section at source vertex `i`, which lies on the plane
/// (rare enough that the lookup by position needs no cache of its own).
std::uint32_t Cut::PointOfVertex(std::uint32_t i) { return PointAt(source_.vertices[i], SourceWeights(i)); }

/// A new point of the section on the general path.
std::uint32_t Cut::NewPoint(glm::vec3 position, const BoneWeights& weights) {
    const std::uint32_t id = pointCount_++;
    b_.pointPositions[id] = position;
    if (source_.IsSkinned()) b_.pointWeights[id] = weights;
    return id;
}

BoneWeights Cut::SourceWeights(std::uint32_t i) const {
    return source_.IsSkinned() ? source_.boneWeights[i] : BoneWeights{};
}

/// Chains the segments into closed loops in `loopIndices` / `loopStarts`;
/// a segment and its reverse (an edge the plane only touches) cancel.
std::size_t Cut::BuildLoops(const std::vector<Segment>& segments) {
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

std::uint32_t Cut::NextUnused(std::uint32_t point) {
    std::uint32_t& k = b_.cursor[point];
    for (; k < b_.outStart[point + 1]; ++k)
        if (!b_.used[b_.outOrder[k]]) return b_.outOrder[k];
    return kNone;
}

}  // namespace engine::detail
