// Plane cuts of plain meshes: closed pieces, volumes, caps, weights, misses and refusals.

#include "platform/slicer/mesh_slicer.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/mesh_kit.h"
#include "platform/slicer/mesh_checks.h"

using namespace engine;
using namespace engine::testing;

namespace {

/// The sphere with its vertices in a scrambled order: sides change from one
/// vertex to the next, so no block of triangles keeps to a run of one side.
Mesh ScrambledSphere() {
    Mesh sphere = MakeSphere(1.0f, 24, 12);
    const std::size_t n = sphere.vertices.size();
    std::vector<std::uint32_t> newIndex(n);
    // Because 37 and the vertex count share no factor, this is a permutation: every slot is filled
    // once. Neighbours land 37 apart, and vertex 9 goes to 333 % 325 = 8. Another sphere size
    // needs a count that is not a multiple of 37.
    for (std::size_t i = 0; i < n; ++i) newIndex[i] = std::uint32_t(i * 37 % n);  // 37 is prime to 325
    // The copy brings along the submesh and everything else that is not per vertex; the loop then
    // overwrites each vertex slot.
    Mesh scrambled = sphere;
    for (std::size_t i = 0; i < n; ++i) {
        scrambled.vertices[newIndex[i]] = sphere.vertices[i];
        scrambled.normals[newIndex[i]] = sphere.normals[i];
        scrambled.uv[newIndex[i]] = sphere.uv[i];
    }
    // Renames the indices only. The order of the triangles and of their corners stays, so the
    // surface and its winding are those of the plain sphere.
    for (std::uint32_t& index : scrambled.submeshes[0]) index = newIndex[index];
    return scrambled;
}

// One row of the table run by PiecesAreClosedAndKeepTheVolume. The plane must truly cut the mesh,
// as that test demands SliceOutcome::Cut.
struct CutCase {
    const char* name;
    // A function rather than a mesh, so each solid is built only when its case runs.
    std::function<Mesh()> make;
    SlicePlane plane;
    std::size_t loops;  ///< closed loops of the section, both pieces together
};

// Builds the table from general cuts and from planes that pass exactly through vertices, edges or
// faces, where sorting vertices by side is most delicate. A loop counts once for each piece, and
// the rim of a hole is a loop of its own: the flat torus has an outer and an inner circle, so 2 x
// 2 = 4, and the humanoid's waist and two arms give 3 x 2 = 6.
std::vector<CutCase> CutCases() {
    const glm::vec3 y(0, 1, 0), z(0, 0, 1), x(1, 0, 0);
    return {
        {"box through the middle",
         [] {
             // The plane is x + 2y + 3z = 0.1. Through the centre it would meet the corner (0.5,
             // 0.5, -0.5), where 0.5 + 1 - 1.5 = 0; the shift of 0.1 keeps it off every corner.
             return MakeBox({1, 1, 1});
         },
         SlicePlane::FromNormalAndPoint({1, 2, 3}, {0.1f, 0, 0}), 2},
        {"box through two opposite edges",
         [] {
             // The plane x = y holds two opposite upright edges whole, so four of the box's eight
             // corners are at distance zero.
             return MakeBox({1, 1, 1});
         },
         SlicePlane::FromNormalAndDistance({1, -1, 0}, 0), 2},
        {"box along a face diagonal and corners",
         [] {
             // The plane is x + y + z = -0.5 and meets three corners, such as (0.5, -0.5, -0.5).
             // It cuts off a tetrahedron at (-0.5, -0.5, -0.5), and the sides of the section run
             // along face diagonals.
             return MakeBox({1, 1, 1});
         },
         SlicePlane::FromNormalAndPoint({1, 1, 1}, {0.5f, -0.5f, -0.5f}), 2},
        {"sphere off centre", [] { return MakeSphere(1.0f, 24, 12); },
         SlicePlane::FromNormalAndPoint({0.3f, 1, 0.2f}, {0, 0.4f, 0}), 2},
        {"sphere through its ring vertices", [] { return MakeSphere(1.0f, 24, 12); },
         SlicePlane::FromNormalAndDistance(y, 0), 2},
        {"scrambled sphere off centre", ScrambledSphere,
         SlicePlane::FromNormalAndPoint({0.3f, 1, 0.2f}, {0, 0.4f, 0}), 2},
        {"scrambled sphere through its ring vertices", ScrambledSphere,
         SlicePlane::FromNormalAndDistance(y, 0), 2},
        {"capsule across", [] { return MakeCapsule(0.3f, 2.0f); },
         SlicePlane::FromNormalAndPoint({1, 0.2f, 0}, {0.05f, 0, 0}), 2},
        {"cylinder along its axis", [] { return MakeCylinder(0.5f, 1.0f); },
         SlicePlane::FromNormalAndDistance(x, 0), 2},
        {"L prism across its corner: a concave section", MakeLPrism,
         SlicePlane::FromNormalAndDistance(z, 0.5f), 2},
        {"L prism through both arms: two loops", MakeLPrism,
         SlicePlane::FromNormalAndDistance({1, 1, 0}, 2.5f / std::sqrt(2.0f)), 4},
        {"L prism along its inner face", MakeLPrism, SlicePlane::FromNormalAndDistance(y, 1.0f), 2},
        {"torus flat: a loop with a hole", [] { return MakeTorus(1.0f, 0.3f); },
         SlicePlane::FromNormalAndDistance(y, 0.05f), 4},
        {"torus upright: two loops", [] { return MakeTorus(1.0f, 0.3f); },
         SlicePlane::FromNormalAndDistance({1, 0, 0.1f}, 0.02f), 4},
        {"holed box flat: a ring", MakeBoxWithHole, SlicePlane::FromNormalAndDistance(z, 0.5f), 4},
        {"holed box through the hole: two loops", MakeBoxWithHole, SlicePlane::FromNormalAndDistance(x, 1.5f),
         4},
        {"holed box along the hole's wall", MakeBoxWithHole, SlicePlane::FromNormalAndDistance(x, 1.0f), 4},
        {"humanoid at the waist, through both arms", [] { return MakeHumanoid(); },
         SlicePlane::FromNormalAndDistance(y, 1.2f), 6},
    };
}

// Checks that the given submesh exists, has triangles and lies on the plane. It reports only the
// greatest distance found, so a bad cap gives one failure and not one for each index.
void ExpectCapOnPlane(const Mesh& piece, std::size_t capSubmesh, const SlicePlane& plane, const char* name) {
    // Guards the indexing below. A failed ASSERT leaves only this function; the calling test
    // carries on.
    ASSERT_LT(capSubmesh, piece.submeshes.size()) << name;
    EXPECT_FALSE(piece.submeshes[capSubmesh].empty()) << name;
    float worst = 0.0f;
    for (std::uint32_t index : piece.submeshes[capSubmesh])
        worst = std::max(worst, std::abs(plane.SignedDistance(piece.vertices[index])));
    EXPECT_LT(worst, 1e-5f) << name;
}

TEST(MeshSlicer, PiecesAreClosedAndKeepTheVolume) {
    // The slicer and both output meshes serve all the cases, so each Slice must also replace what
    // the one before it left there.
    MeshSlicer slicer;
    Mesh negative, positive;
    for (const CutCase& c : CutCases()) {
        const Mesh source = c.make();
        // The source is checked first, since an open or badly wound solid would otherwise show up
        // as a fault of the slicer.
        ASSERT_EQ(ClosedManifoldFaults(source), "") << c.name << ": the source itself";
        ASSERT_EQ(slicer.Slice(source, c.plane, negative, positive), SliceOutcome::Cut) << c.name;
        EXPECT_EQ(ClosedManifoldFaults(negative), "") << c.name << ": negative piece";
        EXPECT_EQ(ClosedManifoldFaults(positive), "") << c.name << ": positive piece";
        EXPECT_TRUE(negative.IsConsistent() && positive.IsConsistent()) << c.name;
        const double whole = Volume(source);
        // Volume is signed, so this refuses a piece turned inside out as well as an empty one,
        // which the sum below might not reveal.
        EXPECT_GT(Volume(negative), 0.0) << c.name;
        EXPECT_GT(Volume(positive), 0.0) << c.name;
        // Taken as a ratio so that one tolerance suits small and large solids alike.
        EXPECT_NEAR((Volume(negative) + Volume(positive)) / whole, 1.0, 1e-4) << c.name;
        EXPECT_EQ(slicer.lastStats().capLoops, c.loops) << c.name;
        // With no capSubmesh option the cap goes in a new submesh after the source's own, so its
        // index is the source's submesh count.
        const std::size_t cap = source.submeshes.size();
        ExpectCapOnPlane(negative, cap, c.plane, c.name);
        ExpectCapOnPlane(positive, cap, c.plane, c.name);
        // The limit is a little past zero because vertices on the cut belong to both pieces and
        // may round to either side of the plane.
        for (const glm::vec3& v : negative.vertices) ASSERT_LT(c.plane.SignedDistance(v), 1e-5f) << c.name;
        for (const glm::vec3& v : positive.vertices) ASSERT_GT(c.plane.SignedDistance(v), -1e-5f) << c.name;
        for (const Mesh* piece : {&negative, &positive}) {
            // Recalculated on a copy to leave the piece as Slice made it. The comparison is exact:
            // bounds that merely enclose the piece are not enough.
            Mesh recounted = *piece;
            recounted.RecalculateBounds();
            EXPECT_EQ(piece->bounds.min, recounted.bounds.min) << c.name;
            EXPECT_EQ(piece->bounds.max, recounted.bounds.max) << c.name;
        }
    }
}

TEST(MeshSlicer, CapsFaceOutOfTheirPieceWithPlanarTextureCoordinates) {
    MeshSlicer slicer;
    Mesh negative, positive;
    const SlicePlane plane = SlicePlane::FromNormalAndDistance({0, 1, 0}, 0.1f);
    ASSERT_EQ(slicer.Slice(MakeBox({2, 2, 2}), plane, negative, positive), SliceOutcome::Cut);
    // The negative piece lies behind the plane, so its cap looks along the normal and the positive
    // piece's cap looks against it. Pointers are paired, not meshes, so nothing is copied.
    for (auto [piece, outward] : {std::pair{&negative, plane.normal}, std::pair{&positive, -plane.normal}}) {
        // The box has one submesh, so the cap is submesh 1. A loop of eight points always fills
        // with 8 - 2 = 6 triangles, which makes 18 indices.
        const auto& cap = piece->submeshes[1];
        // Four corners and the four points where the side faces' diagonals cross: six triangles.
        ASSERT_EQ(cap.size(), 18u);
        // Collinear points on the loop may give slivers of no area, never one facing inwards.
        float area = 0.0f;
        for (std::size_t t = 0; t < cap.size(); t += 3) {
            const glm::vec3 a = piece->vertices[cap[t]];
            // The cross product points the way the triangle is wound and is twice its area long.
            // Its dot product with the unit outward direction, halved, is thus a signed area, and
            // the sum must reach 2 x 2 = 4.
            const glm::vec3 facing =
                glm::cross(piece->vertices[cap[t + 1]] - a, piece->vertices[cap[t + 2]] - a);
            EXPECT_GE(glm::dot(facing, outward), 0.0f);
            area += 0.5f * glm::dot(facing, outward);
        }
        EXPECT_NEAR(area, 4.0f, 1e-5f);
        for (std::uint32_t i : cap) {
            EXPECT_EQ(piece->normals[i], outward);
            // Texture coordinates are the plane's own axes at one repeat per unit.
            for (std::uint32_t j : cap) {
                // Comparing distances between all pairs shows the mapping neither stretches nor
                // shears, without fixing where its origin lies or how its axes are turned.
                EXPECT_NEAR(glm::distance(piece->uv[i], piece->uv[j]),
                            glm::distance(piece->vertices[i], piece->vertices[j]), 1e-5f);
            }
        }
    }
    // The same spot of the cut carries the same texture coordinates on both caps.
    const auto& negCap = negative.submeshes[1];
    const auto& posCap = positive.submeshes[1];
    for (std::uint32_t n : negCap) {
        for (std::uint32_t p : posCap) {
            // Exact comparison is meant: the two pieces share the cut points bit for bit, so equal
            // positions pick out the same spot.
            if (negative.vertices[n] == positive.vertices[p]) {
                EXPECT_EQ(negative.uv[n], positive.uv[p]);
            }
        }
    }
}

TEST(MeshSlicer, SideVerticesInterpolateNormalsAndTextureCoordinates) {
    MeshSlicer slicer;
    Mesh negative, positive;
    // A cut at y = 0.25 crosses the box's side faces a quarter of the way from the top.
    ASSERT_EQ(slicer.Slice(MakeBox({1, 1, 1}), SlicePlane::FromNormalAndDistance({0, 1, 0}, 0.25f), negative,
                           positive),
              SliceOutcome::Cut);
    int onCut = 0;
    for (std::size_t i = 0; i < negative.vertices.size(); ++i) {
        // Keeps only side vertices on the cut. Cap vertices lie at the same height, but their
        // normal is (0, 1, 0), while the normals of the side faces have no y part.
        if (std::abs(negative.vertices[i].y - 0.25f) > 1e-6f || negative.normals[i].y != 0.0f) continue;
        ++onCut;
        EXPECT_NEAR(glm::length(negative.normals[i]), 1.0f, 1e-5f);
        // The box runs from -0.5 to 0.5, so the height 0.25 is (0.25 + 0.5) / 1 = 0.75 of the way
        // up.
        EXPECT_NEAR(negative.uv[i].y, 0.75f, 1e-5f);  // side faces run v from 0 at the bottom to 1 at the top
    }
    // Four faces at three vertices each. The count also requires the two triangles of a face to
    // share the vertex on their diagonal: one for each triangle would give 16.
    EXPECT_EQ(onCut, 12);  // three per side face: two edges and the diagonal
}

TEST(MeshSlicer, SkinnedPiecesKeepWeightsThatSumToOne) {
    MeshSlicer slicer;
    Mesh negative, positive;
    const Mesh humanoid = MakeHumanoid();
    // Just below the shoulders, where the upper arms still lean on the spine.
    const SlicePlane plane = SlicePlane::FromNormalAndDistance({0, 1, 0}, 1.42f);
    ASSERT_EQ(slicer.Slice(humanoid, plane, negative, positive), SliceOutcome::Cut);
    for (const Mesh* piece : {&negative, &positive}) {
        ASSERT_TRUE(piece->IsSkinned());
        ASSERT_EQ(piece->boneWeights.size(), piece->vertices.size());
        EXPECT_EQ(piece->bindPoses.size(), humanoid.bindPoses.size());
        for (const BoneWeights& w : piece->boneWeights) ASSERT_NEAR(w.Sum(), 1.0f, 1e-5f);
    }
    const auto spine = std::uint16_t(HumanoidRigIndex(HumanBodyBones::Spine)),
               arm = std::uint16_t(HumanoidRigIndex(HumanBodyBones::LeftUpperArm));
    int armCutVertices = 0;
    for (std::size_t i = 0; i < positive.vertices.size(); ++i) {
        const glm::vec3 p = positive.vertices[i];
        // Keeps the vertices on the cut from x = 0.15 outwards, where the left arm is; those of
        // the trunk and the other arm would have different shares.
        if (std::abs(p.y - 1.42f) > 1e-5f || p.x < 0.15f) continue;
        ++armCutVertices;
        float spineShare = 0, armShare = 0;
        // Sums over all the slots, so the check does not depend on the order in which a cut vertex
        // lists its bones.
        for (int k = 0; k < BoneWeights::kMaxBones; ++k) {
            const BoneWeights& w = positive.boneWeights[i];
            if (w.bones[k] == spine) spineShare += w.weights[k];
            if (w.bones[k] == arm) armShare += w.weights[k];
        }
        // 0.03 below the joint a quarter of the weight is the spine's.
        EXPECT_NEAR(spineShare, 0.25f, 0.03f);
        EXPECT_NEAR(armShare, 0.75f, 0.03f);
    }
    // Without this a filter that matched nothing would let the loop pass unchecked.
    EXPECT_GT(armCutVertices, 8);  // side vertices and cap vertices of the left arm
}

TEST(MeshSlicer, PiecesCutAgainStayClosedAndReuseTheCapSubmesh) {
    MeshSlicer slicer;
    Mesh negative, positive, again, other;
    // The torus has one submesh, so this first cut puts its cap in submesh 1, the index that the
    // second cut names.
    ASSERT_EQ(slicer.Slice(MakeTorus(1.0f, 0.3f), SlicePlane::FromNormalAndDistance({0, 1, 0}, 0.0f),
                           negative, positive),
              SliceOutcome::Cut);
    SliceOptions options;
    // Sends the new cap to the submesh that already holds the first one. That is why the count
    // below is 2, where the default would have added a third.
    options.capSubmesh = 1;
    ASSERT_EQ(
        slicer.Slice(positive, SlicePlane::FromNormalAndDistance({1, 0, 0}, 0.3f), again, other, options),
        SliceOutcome::Cut);
    EXPECT_EQ(again.submeshes.size(), 2u);
    EXPECT_EQ(ClosedManifoldFaults(again), "");
    EXPECT_EQ(ClosedManifoldFaults(other), "");
    // The positive piece is the source of the second cut and is measured again here, so that cut
    // has to write to two other meshes.
    EXPECT_NEAR((Volume(again) + Volume(other)) / Volume(positive), 1.0, 1e-4);
}

TEST(MeshSlicer, MissesAndRefusalsLeaveBothPiecesEmpty) {
    // A mesh and plane that must not be cut, with the outcome that tells why.
    struct Refusal {
        const char* name;
        Mesh mesh;
        SlicePlane plane;
        SliceOutcome outcome;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Mesh badIndex = MakeBox({1, 1, 1});
    badIndex.submeshes[0][4] = 999;
    // Long lists go by blocks of triangles: a bad index in the middle of one, or last.
    Mesh badInBlock = MakeSphere(1.0f, 24, 12), badLast = MakeSphere(1.0f, 24, 12);
    // As a signed 32-bit number this index is negative, so a signed comparison with the vertex
    // count would take it for valid.
    badInBlock.submeshes[0][301] = 1u << 31;
    // The smallest index out of range, one past the last vertex, which a test for greater than
    // instead of greater or equal would miss.
    badLast.submeshes[0].back() = std::uint32_t(badLast.vertices.size());
    Mesh badUv = MakeBox({1, 1, 1});
    // One entry short but not empty, so it cannot pass for a mesh without texture coordinates.
    badUv.uv.pop_back();
    // A plane that only touches leaves nothing on one side and counts as missed. The tiny normal
    // is not zero, but its squared length, 1e-40, is below the smallest normal float. The
    // hand-made plane skips the From functions, and its normal has length 2.
    const Refusal refusals[] = {
        {"plane beside the box", MakeBox({1, 1, 1}), SlicePlane::FromNormalAndDistance({0, 1, 0}, 3),
         SliceOutcome::Missed},
        {"plane on the box's top face", MakeBox({1, 1, 1}),
         SlicePlane::FromNormalAndDistance({0, 1, 0}, 0.5f), SliceOutcome::Missed},
        {"plane touching a corner", MakeBox({1, 1, 1}),
         SlicePlane::FromNormalAndPoint({1, 1, 1}, {0.5f, 0.5f, 0.5f}), SliceOutcome::Missed},
        {"zero normal", MakeBox({1, 1, 1}), SlicePlane::FromNormalAndPoint({0, 0, 0}, {0, 0, 0}),
         SliceOutcome::InvalidPlane},
        {"tiny normal", MakeBox({1, 1, 1}), SlicePlane::FromNormalAndDistance({1e-20f, 0, 0}, 0),
         SliceOutcome::InvalidPlane},
        {"NaN normal", MakeBox({1, 1, 1}), SlicePlane::FromNormalAndDistance({nan, 1, 0}, 0),
         SliceOutcome::InvalidPlane},
        {"infinite distance", MakeBox({1, 1, 1}), SlicePlane::FromNormalAndDistance({0, 1, 0}, inf),
         SliceOutcome::InvalidPlane},
        {"hand-made plane, not unit", MakeBox({1, 1, 1}), SlicePlane{{0, 2, 0}, 0},
         SliceOutcome::InvalidPlane},
        {"index past the vertices", badIndex, SlicePlane::FromNormalAndDistance({0, 1, 0}, 0),
         SliceOutcome::InvalidMesh},
        {"index past the vertices inside a block", badInBlock,
         SlicePlane::FromNormalAndDistance({0, 1, 0}, 0.3f), SliceOutcome::InvalidMesh},
        {"last index past the vertices", badLast, SlicePlane::FromNormalAndDistance({0, 1, 0}, 0.3f),
         SliceOutcome::InvalidMesh},
        {"texture coordinates short", badUv, SlicePlane::FromNormalAndDistance({0, 1, 0}, 0),
         SliceOutcome::InvalidMesh},
        {"empty mesh", Mesh{}, SlicePlane::FromNormalAndDistance({0, 1, 0}, 0), SliceOutcome::Missed},
    };
    MeshSlicer slicer;
    // Both start out filled, so the first case shows that a miss empties them and does not merely
    // leave them alone.
    Mesh negative = MakeBox({1, 1, 1}), positive = MakeBox({1, 1, 1});
    for (const Refusal& r : refusals) {
        EXPECT_EQ(slicer.Slice(r.mesh, r.plane, negative, positive), r.outcome) << r.name;
        EXPECT_EQ(negative.TriangleCount() + positive.TriangleCount(), 0u) << r.name;
        EXPECT_TRUE(negative.vertices.empty() && positive.vertices.empty()) << r.name;
    }
}

TEST(MeshSlicer, ManyCutsOfOneSlicerStayCorrect) {
    // Buffers carried from cut to cut must not leak one cut into the next.
    MeshSlicer slicer;
    Mesh negative, positive;
    const Mesh sphere = MakeSphere(1.0f, 32, 16);
    const Mesh box = MakeBoxWithHole();
    for (int i = 0; i < 20; ++i) {
        // Twenty steps of 0.37 radians turn the normal a little more than once round, up to 19 x
        // 0.37 = 7.03.
        const float a = 0.37f * float(i);
        // The point moves at most 0.05 x 4 = 0.2 from the centre, well inside the unit sphere, so
        // every odd turn is a true cut.
        const SlicePlane plane =
            SlicePlane::FromNormalAndPoint({std::cos(a), 0.5f, std::sin(a)}, {0.05f * float(i % 5), 0, 0});
        // Box and sphere take turns, so the buffers meet a small mesh after a large one and the
        // other way about.
        const Mesh& source = i % 2 ? sphere : box;
        // The box spans 0 to 3 and has a corner at the origin, so the sphere's planes could graze
        // or miss it. Its planes keep their direction but go through its centre, (1.5, 1.5, 0.5).
        const SlicePlane shifted =
            i % 2 ? plane : SlicePlane::FromNormalAndPoint(plane.normal, {1.5f, 1.5f, 0.5f});
        ASSERT_EQ(slicer.Slice(source, shifted, negative, positive), SliceOutcome::Cut) << i;
        // The joined text is empty only when neither piece has a fault.
        EXPECT_EQ(ClosedManifoldFaults(negative) + ClosedManifoldFaults(positive), "") << i;
        EXPECT_NEAR((Volume(negative) + Volume(positive)) / Volume(source), 1.0, 1e-4) << i;
    }
}

}  // namespace
