#pragma once
// One cut in progress: the plane, the source, both pieces and the shared
// buffers. A cut runs in stages, each in a file of its own, in this order:
//   classify_vertices.cpp  which side of the plane each vertex lies on, and its number in its piece
//   sort_triangles.cpp     triangles wholly on one side go to that piece, the others are listed
//   split_direct.cpp       the listed triangles split, the section chained through the crossing edges
//   split_general.cpp      the same where a face or an edge lies in the plane: points welded by position
//   crossing_edges.h       where the crossing edges meet the plane, and the attributes there
//   build_cap.cpp          the section's loops capped, each piece's vertices and bounds completed

#include <cstdint>

#include "platform/render/mesh.h"
#include "platform/slicer/convex_fan.h"
#include "platform/slicer/mesh_slicer.h"
#include "platform/slicer/piece_writer.h"
#include "platform/slicer/slicer_buffers.h"

namespace engine::detail {

struct SectionCursor;

/// How the section of the direct path is capped: a fan of its only loop, or the tessellator's triangles.
struct CapPlan {
    bool fan = false;
    std::size_t apex = 0;  ///< the fan's first corner, in the loop
    float winding = 0.0f;  ///< +1 when the loop turns counter-clockwise round the plane's normal
    bool tessellated = false;
    bool flip = false;  ///< the tessellator's triangles face against the plane's normal
};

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
    void Prepare(std::size_t capSubmesh, std::size_t submeshCount);

    /// Classifies and numbers the vertices; false when all lie on one side (a miss).
    bool Classify();

    /// Hands every triangle wholly on one side to its piece and lists the
    /// others; false when an index names no vertex.
    bool SortTriangles();

    /// Splits the listed triangles, on the direct path unless it cannot chain
    /// the section or `generalPathOnly` asks for the other.
    void SplitStraddlers(bool generalPathOnly) {
        direct_ = !generalPathOnly && SplitDirect();
        if (!direct_) SplitGeneral();
    }

    bool TookDirectPath() const { return direct_; }

    bool BothPiecesHaveTriangles() const { return pieces_[0].HasTriangles() && pieces_[1].HasTriangles(); }

    /// Completes both pieces (their vertices on the direct path, caps and
    /// bounds); returns the number of loops closed.
    std::size_t Finish(float uvScale, SliceStats& stats);

private:
    PieceWriter& PieceOn(std::int8_t side) { return pieces_[side < 0 ? 0 : 1]; }

    std::int8_t SideOf(std::uint32_t i) const {
        const std::uint8_t code = b_.sides[i];
        return std::int8_t(int(code == kAboveCode) - int(code == kBelowCode));
    }

    void GrowPoints(std::size_t count);

    // Classifying vertices (classify_vertices.cpp).
    void FindSides(float tolerance);
    void NumberVertices();
    PositionBounds CopySideVertices(int p);

    // The direct path (split_direct.cpp).
    bool SplitDirect();
    void NextStamp();
    std::size_t SplitCrossingTriangles(SectionCursor& cursor, std::size_t first, std::size_t end);
    void SplitTouchingTriangle(SectionCursor& cursor, const std::uint32_t* tri);
    std::uint32_t VertexPoint(SectionCursor& cursor, std::uint32_t i);
    void InterpolateSplits();
    bool WeldChainEnds();
    bool ChainLoops();

    // The general path (split_general.cpp).
    void SplitGeneral();
    void SplitTriangle(std::size_t submesh, const std::uint32_t (&tri)[3]);
    void Whole(std::size_t submesh, const std::uint32_t (&tri)[3], const std::int8_t (&sides)[3],
               std::int8_t side);
    void Coplanar(std::size_t submesh, const std::uint32_t (&tri)[3]);
    const EdgeSplit& Split(std::uint32_t a, std::uint32_t b);
    void Interpolate(std::uint32_t a, std::uint32_t b, glm::vec3& position, glm::vec3& normal, glm::vec2& uv,
                     BoneWeights& weights) const;
    std::uint32_t PointAt(glm::vec3 position, const BoneWeights& weights);
    std::uint32_t PointOfVertex(std::uint32_t i);
    std::uint32_t NewPoint(glm::vec3 position, const BoneWeights& weights);
    BoneWeights SourceWeights(std::uint32_t i) const;
    std::size_t BuildLoops(const std::vector<Segment>& segments);
    std::uint32_t NextUnused(std::uint32_t point);

    // Caps (build_cap.cpp).
    std::size_t FinishDirect(glm::vec3 u, glm::vec3 v, SliceStats& stats);
    std::size_t FinishGeneral(glm::vec3 u, glm::vec3 v, SliceStats& stats);
    CapPlan PlanCap(std::size_t loops);
    bool FindConvexFan(glm::vec3 normal, std::size_t& apex, float& winding);
    FlatLoop FlattenLoop(glm::vec3 normal);
    std::size_t FanCap(PieceWriter& piece, std::size_t base, glm::vec3 outward, glm::vec3 u, glm::vec3 v,
                       std::size_t apex, bool flip);
    std::size_t TurnedFanCap(std::size_t negativeBase, std::size_t base, glm::vec3 outward, bool flip);
    std::size_t FanTriangles(PieceWriter& piece, std::size_t base, std::size_t n, bool flip);
    std::size_t CapPiece(PieceWriter& piece, glm::vec3 outward, glm::vec3 u, glm::vec3 v);
    glm::vec3 CapPointPosition(std::uint32_t id) const;
    bool Tessellate(glm::vec3 outward, bool& flip);
    std::size_t EmitCap(PieceWriter& piece, glm::vec3 outward, glm::vec3 u, glm::vec3 v, bool flip);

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
    std::uint32_t splitCount_ = 0;         // vertices on crossing edges, on the direct path
};

}  // namespace engine::detail
