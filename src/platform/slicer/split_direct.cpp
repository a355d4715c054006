// Split straddlers, the direct path: every straddling triangle crosses the
// plane (or only touches it at one vertex). Each new point is found through
// its source edge, each split triangle gives one segment of the section, and
// the segments chain through those points; the positive piece's section is
// the negative's reversed. The vertices on crossing edges are interpolated
// once all are known, straight into the negative piece; the pieces' other
// vertices are written only once the cap is planned, so each piece is sized
// once. A face or an edge in the plane, or a section that does not chain up,
// sends the cut to the general path.

#include "platform/slicer/cut.h"

namespace engine::detail {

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

/// Splits the straddling triangles; false (nothing kept) when some face or
/// edge lies in the plane or the section does not chain up, which the
/// general path handles.
bool Cut::SplitDirect() {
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
    SectionCursor cursor{b_.vertexEdges.data(),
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
    for (std::size_t s = 0; s < submeshes && !cursor.fault; ++s) {
        const std::size_t end = b_.straddleEnd[s];
        for (int p = 0; p < 2; ++p) {
            auto& list = pieces_[p].mesh().submeshes[s];
            list.resize(b_.wholeEnd[p][s] + 6 * (end - first));
            cursor.out[p] = list.data() + b_.wholeEnd[p][s];
        }
        const std::size_t touching = SplitCrossingTriangles(cursor, first, end);
        for (std::size_t k = 0; k < touching && !cursor.fault; ++k)
            SplitTouchingTriangle(cursor, b_.straddling[b_.touching[k]].index);
        for (int p = 0; p < 2; ++p) {
            auto& list = pieces_[p].mesh().submeshes[s];
            list.resize(std::size_t(cursor.out[p] - list.data()));
        }
        first = end;
    }
    pointCount_ = cursor.points;
    splitCount_ = cursor.splits;
    if (cursor.fault) return false;
    // Room for the split vertices, and for a fan cap, which takes each point once at most.
    pieces_[0].ResizeVertices(std::size_t(sideCount_[0]) + splitCount_ + pointCount_);
    InterpolateSplits();
    return WeldChainEnds() && ChainLoops();
}

/// Moves on to a stamp no entry of `vertexEdges` holds yet.
void Cut::NextStamp() {
    GrowTo(b_.vertexEdges, source_.vertices.size());
    if (++b_.stamp == 0) {
        for (VertexEdges& edges : b_.vertexEdges) edges.stamp = 0;
        b_.stamp = 1;
    }
}

/// Splits the straddling triangles [first, end) of one submesh with no
/// corner on the plane (nearly all): one vertex alone on its side gives a
/// triangle there and a quad on the other. Lists the others in
/// `touching` and returns their count.
std::size_t Cut::SplitCrossingTriangles(SectionCursor& section, std::size_t first, std::size_t end) {
    const std::uint8_t* sides = b_.sides.data();
    const std::uint32_t* remap = b_.remap.data();
    const Corners* straddling = b_.straddling.data();
    std::uint32_t* touching = b_.touching.data();
    std::size_t touchingCount = 0;
    SectionCursor cursor = section;
    // A fault only wastes the rest of the loop's work (the general path
    // takes over), so the loop does not test for one.
    for (std::size_t k = first; k < end; ++k) {
        const std::uint32_t* tri = straddling[k].index;
        const std::uint8_t codes[3] = {sides[tri[0]], sides[tri[1]], sides[tri[2]]};
        if (codes[0] == kPlaneCode || codes[1] == kPlaneCode || codes[2] == kPlaneCode) [[unlikely]] {
            touching[touchingCount++] = std::uint32_t(k);
            continue;
        }
        // Start from the corner alone on its side: a rotation, so the winding is kept.
        const int alone = codes[0] == codes[1] ? 2 : codes[0] == codes[2] ? 1 : 0;
        const std::uint32_t a = tri[alone], b = tri[(alone + 1) % 3], c = tri[(alone + 2) % 3];
        const int lone = int(codes[alone] == kAboveCode), rest = 1 - lone;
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
    section = cursor;
    return touchingCount;
}

/// A straddling triangle with a vertex on the plane: whole on one side
/// when it only touches it there, else split through that vertex. Two
/// vertices on the plane (an edge or a face in it) are the general path's.
void Cut::SplitTouchingTriangle(SectionCursor& cursor, const std::uint32_t* tri) {
    const std::uint8_t codes[3] = {b_.sides[tri[0]], b_.sides[tri[1]], b_.sides[tri[2]]};
    const int onPlane =
        int(codes[0] == kPlaneCode) + int(codes[1] == kPlaneCode) + int(codes[2] == kPlaneCode);
    if (onPlane >= 2) {
        cursor.fault = true;
        return;
    }
    // Rotate so that the vertex on the plane comes first; rotation keeps the winding.
    const int first = codes[0] == kPlaneCode ? 0 : codes[1] == kPlaneCode ? 1 : 2;
    const std::uint32_t a = tri[first], b = tri[(first + 1) % 3], c = tri[(first + 2) % 3];
    const int pb = int(codes[(first + 1) % 3] == kAboveCode), pc = int(codes[(first + 2) % 3] == kAboveCode);
    if (pb == pc) {
        cursor.Emit(pb, pieces_[pb].Vertex(a), pieces_[pb].Vertex(b), pieces_[pb].Vertex(c));
        return;
    }
    // b and c apart: two triangles meeting at p on bc.
    const std::uint32_t p = pb == 0 ? cursor.EdgePoint(b, c) : cursor.EdgePoint(c, b);
    const std::uint32_t pa = VertexPoint(cursor, a);
    cursor.Emit(pb, pieces_[pb].Vertex(a), pieces_[pb].Vertex(b), b_.pointVertices[p].in[pb]);
    cursor.Emit(pc, pieces_[pc].Vertex(a), b_.pointVertices[p].in[pc], pieces_[pc].Vertex(c));
    if (pb == 0) {
        cursor.Link(p, pa);
    } else {
        cursor.Link(pa, p);
    }
}

/// Fills in the vertices on crossing edges (all cut from their end below
/// the plane, so the edges of a seam agree), in the negative piece, and
/// the section's points there.
void Cut::InterpolateSplits() {
    const std::uint32_t count = splitCount_;
    EdgeCut* cuts = b_.splitCuts.data();
    const VertexStreams in{source_.vertices.data(), source_.HasNormals() ? source_.normals.data() : nullptr,
                           source_.HasUv() ? source_.uv.data() : nullptr};
    const CutVertexStreams out = pieces_[0].StreamsAt(sideCount_[0]);
    CutEdges(cuts, count, in, plane_.normal, plane_.distance, out);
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
std::uint32_t Cut::VertexPoint(SectionCursor& cursor, std::uint32_t i) {
    PlaneVertex& vertex = b_.planeVertices[b_.remap[i]];
    if (vertex.point != kNone) return vertex.point;
    const std::uint32_t id = cursor.points++;
    b_.pointPositions[id] = source_.vertices[i];
    if (source_.IsSkinned()) b_.pointWeights[id] = source_.boneWeights[i];
    b_.next[id] = kNone;
    b_.pointFlags[id] = 0;
    b_.pointVertices[id] = {{vertex.vertex[0], vertex.vertex[1]}};
    vertex.point = id;
    return id;
}

/// Joins chains that end where another starts at the same position: a seam
/// of split vertices (for hard edges or texture coordinates) crosses the
/// section there. False when some end finds no start.
bool Cut::WeldChainEnds() {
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
bool Cut::ChainLoops() {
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

}  // namespace engine::detail
