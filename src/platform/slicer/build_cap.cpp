// Build the cap: the section's loops, in the plane, become each piece's cap
// (planar texture coordinates, the plane's normal facing out of the piece),
// and each piece's vertices and bounds are completed. A single convex loop
// (a bullet, a crate, a limb) is a fan; anything else goes to the
// tessellator, which fills every loop with the odd winding rule, so concave
// sections, separate loops and loops with holes close up. On the direct path
// the cap is planned from the negative piece's loops and the positive piece
// gets the same triangles turned over.

#include <algorithm>

#include "platform/slicer/cut.h"

namespace engine::detail {

namespace {

/// Two unit vectors spanning the plane, for the caps' texture coordinates.
void PlaneAxes(glm::vec3 normal, glm::vec3& u, glm::vec3& v) {
    const glm::vec3 helper = std::abs(normal.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    u = glm::normalize(glm::cross(helper, normal));
    v = glm::cross(normal, u);
}

}  // namespace

/// Completes both pieces (their vertices on the direct path, caps and
/// bounds); returns the number of loops closed.
std::size_t Cut::Finish(float uvScale, SliceStats& stats) {
    glm::vec3 u, v;
    PlaneAxes(plane_.normal, u, v);
    u *= uvScale, v *= uvScale;
    return direct_ ? FinishDirect(u, v, stats) : FinishGeneral(u, v, stats);
}

/// Plans the cap from the negative piece's loops (the positive piece gets
/// the same triangles turned over), then writes each piece's vertices
/// once: its own, the split ones (the negative piece has them already),
/// the fan's.
std::size_t Cut::FinishDirect(glm::vec3 u, glm::vec3 v, SliceStats& stats) {
    const std::size_t loops = b_.loopStarts.size() - 1;
    const CapPlan plan = PlanCap(loops);
    const glm::vec3 normal = plane_.normal;
    const std::size_t negativeBase = sideCount_[0] + splitCount_;
    for (int p = 0; p < 2; ++p) {
        PieceWriter& piece = pieces_[p];
        const std::size_t base = sideCount_[p] + splitCount_;
        piece.ResizeVertices(base + (plan.fan ? b_.loopIndices.size() : 0));
        PositionBounds bounds = CopySideVertices(p);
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

CapPlan Cut::PlanCap(std::size_t loops) {
    CapPlan plan;
    if (loops == 0) return plan;
    plan.fan = loops == 1 && FindConvexFan(plane_.normal, plan.apex, plan.winding);
    if (!plan.fan) plan.tessellated = Tessellate(plane_.normal, plan.flip);
    return plan;
}

std::size_t Cut::FinishGeneral(glm::vec3 u, glm::vec3 v, SliceStats& stats) {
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

std::size_t Cut::CapPiece(PieceWriter& piece, glm::vec3 outward, glm::vec3 u, glm::vec3 v) {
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

/// When the only loop turns one way, once around, finds the corner to fan
/// it from (its sharpest) and how it winds round `normal` (+1 or −1);
/// false otherwise.
bool Cut::FindConvexFan(glm::vec3 normal, std::size_t& apex, float& winding) {
    const float straight = 1e-5f * std::max(1.0f, planeExtent_);
    ConvexFan fan;
    if (!detail::FindConvexFan(FlattenLoop(normal), straight * straight, fan)) return false;
    apex = fan.apex;
    winding = fan.winding;
    return true;
}

/// The loop's points in coordinates along the plane's axes for `normal`,
/// whose cross product is `normal`: turns round it are 2D cross products.
FlatLoop Cut::FlattenLoop(glm::vec3 normal) {
    glm::vec3 u, v;
    PlaneAxes(normal, u, v);
    const std::size_t n = b_.loopIndices.size();
    const std::size_t size = n + 1 + kFlatLoopPadding;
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
    for (std::size_t k = 0; k < kFlatLoopPadding; ++k) x[n + k] = x[k % n], y[n + k] = y[k % n];
    return {x, y, n};
}

/// Caps `piece` with a fan of the only loop from corner `apex`: one cap
/// vertex per loop point from vertex `base` on, the apex first so that
/// the fan needs no wrapping round, triangles facing `outward`.
std::size_t Cut::FanCap(PieceWriter& piece, std::size_t base, glm::vec3 outward, glm::vec3 u, glm::vec3 v,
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
std::size_t Cut::TurnedFanCap(std::size_t negativeBase, std::size_t base, glm::vec3 outward, bool flip) {
    const std::size_t n = b_.loopIndices.size();
    pieces_[1].CopyCapVertices(pieces_[0], negativeBase, n, base, outward);
    return FanTriangles(pieces_[1], base, n, flip);
}

/// Appends to the cap submesh the fan over the `n` vertices from `base`
/// on, from the first; the triangles turn the other way when `flip`.
std::size_t Cut::FanTriangles(PieceWriter& piece, std::size_t base, std::size_t n, bool flip) {
    auto& list = piece.mesh().submeshes[capSubmesh_];
    const std::size_t begin = list.size();
    list.resize(begin + 3 * (n - 2));
    std::uint32_t* out = list.data() + begin;
    const auto first = std::uint32_t(base), turn = std::uint32_t(flip);
    for (std::uint32_t k = 1; k + 1 < n; ++k, out += 3)
        out[0] = first, out[1] = first + k + turn, out[2] = first + k + 1 - turn;
    return n - 2;
}

glm::vec3 Cut::CapPointPosition(std::uint32_t id) const {
    return id < pointCount_ ? b_.pointPositions[id] : b_.tessellator.added()[id - pointCount_].position;
}

/// Fills the loops into `capTriangles`; `flip` tells whether they face
/// against `outward`. False when the tessellator fails.
bool Cut::Tessellate(glm::vec3 outward, bool& flip) {
    b_.capTriangles.clear();
    if (!b_.tessellator.Fill(b_.pointPositions.data(), pointCount_, b_.loopIndices, b_.loopStarts, outward,
                             b_.capTriangles))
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
std::size_t Cut::EmitCap(PieceWriter& piece, glm::vec3 outward, glm::vec3 u, glm::vec3 v, bool flip) {
    const auto& added = b_.tessellator.added();
    b_.capVertexOf.assign(pointCount_ + added.size(), kNone);
    auto capVertex = [&](std::uint32_t id) {
        std::uint32_t& vertex = b_.capVertexOf[id];
        if (vertex == kNone) {
            const std::uint32_t like = id < pointCount_ ? id : added[id - pointCount_].like;
            const glm::vec3 position = CapPointPosition(id);
            const BoneWeights weights = source_.IsSkinned() ? b_.pointWeights[like] : BoneWeights{};
            vertex =
                piece.AddVertex(position, outward, {glm::dot(position, u), glm::dot(position, v)}, weights);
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

}  // namespace engine::detail
