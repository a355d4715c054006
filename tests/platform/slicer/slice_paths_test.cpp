// The slicer's two ways through a cut held against each other: the direct
// path (every straddling triangle crosses the plane, the section chained
// through the crossing edges) and the general one (points welded by
// position, loops built from segments). Random meshes, closed and open,
// convex and concave, rigid and skinned, with and without holes, are cut by
// random planes (some through vertices) both ways. The pieces must hold the
// same triangles with the same vertex attributes, caps of the same area, and
// for a closed source be closed and keep its volume.
//
// Cut points of the two paths may differ in the last bits: the direct path
// cuts an edge from its end below the plane, the general one from the end
// that comes first by position. Positions agree within kPositionTolerance of
// the mesh's size, other attributes within kAttributeTolerance.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh_kit.h"
#include "platform/slicer/mesh_checks.h"
#include "platform/slicer/mesh_slicer.h"

using namespace engine;
using namespace engine::testing;

namespace {

constexpr float kPositionTolerance = 2e-5f;  // relative to the source's size
constexpr float kAttributeTolerance = 1e-4f;
constexpr std::uint32_t kFirstSeed = 20261225;
constexpr int kCases = 2500;

class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    /// Uniform in [low, high), from raw bits so that a seed means the same everywhere.
    float Between(float low, float high) {
        return low + (high - low) * float(engine_() >> 8) * (1.0f / 16777216.0f);
    }
    int Below(int count) { return int(engine_() % std::uint32_t(count)); }
    bool Chance(float p) { return Between(0.0f, 1.0f) < p; }
    glm::vec3 Direction() {
        for (;;) {
            const glm::vec3 v(Between(-1, 1), Between(-1, 1), Between(-1, 1));
            const float length = glm::length(v);
            if (length > 0.1f && length <= 1.0f) return v / length;
        }
    }

private:
    std::mt19937 engine_;
};

/// A star of `points` tips, every other corner pulled in: a concave prism.
Mesh StarPrism(Random& random) {
    const int tips = 3 + random.Below(6);
    std::vector<glm::vec2> points{{0.0f, 0.0f}};  // the centre, which fans the faces
    std::vector<std::uint32_t> face, loop;
    const int corners = 2 * tips;
    for (int k = 0; k < corners; ++k) {
        const float angle = 6.2831853f * (float(k) + random.Between(-0.2f, 0.2f)) / float(corners);
        const float radius = k % 2 ? random.Between(0.2f, 0.6f) : random.Between(0.8f, 1.4f);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
        loop.push_back(std::uint32_t(k + 1));
        face.insert(face.end(), {0u, std::uint32_t(k + 1), std::uint32_t((k + 1) % corners + 1)});
    }
    return Extrude(points, face, {loop}, random.Between(0.2f, 1.5f));
}

/// A ring of uneven corners round a hole of other uneven corners.
Mesh RingPrism(Random& random) {
    const auto corners = std::uint32_t(3 + random.Below(10));
    std::vector<glm::vec2> points;
    for (int ring = 0; ring < 2; ++ring) {
        for (std::uint32_t k = 0; k < corners; ++k) {
            const float angle = 6.2831853f * float(k) / float(corners);
            const float radius = ring == 0 ? random.Between(1.0f, 1.4f) : random.Between(0.3f, 0.7f);
            points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
        }
    }
    std::vector<std::uint32_t> face, outer, inner;
    for (std::uint32_t k = 0; k < corners; ++k) {
        const std::uint32_t next = (k + 1) % corners;
        face.insert(face.end(), {k, next, corners + next, k, corners + next, corners + k});
        outer.push_back(k);
        inner.push_back(corners + (corners - k) % corners);  // clockwise
    }
    return Extrude(points, face, {outer, inner}, random.Between(0.2f, 1.5f));
}

/// Random unit normals and texture coordinates on a mesh that has none.
void PaintAttributes(Mesh& mesh, Random& random) {
    mesh.normals.clear();
    mesh.uv.clear();
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        mesh.normals.push_back(random.Direction());
        mesh.uv.push_back({random.Between(-2, 2), random.Between(-2, 2)});
    }
}

/// One to four of six bones per vertex, weights summing to 1.
void Skin(Mesh& mesh, Random& random) {
    constexpr int kBones = 6;
    mesh.bindPoses.assign(kBones, glm::mat4(1.0f));
    mesh.boneWeights.clear();
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        BoneWeights w;
        const int used = 1 + random.Below(BoneWeights::kMaxBones);
        for (int k = 0; k < used; ++k) {
            w.bones[std::size_t(k)] = std::uint16_t((i + std::size_t(k) * 2) % kBones);
            w.weights[std::size_t(k)] = random.Between(0.05f, 1.0f);
        }
        w.Normalize();
        mesh.boneWeights.push_back(w);
    }
}

/// Takes out some triangles, in one stretch or scattered: an open mesh.
void Open(Mesh& mesh, Random& random) {
    auto& list = mesh.submeshes[0];
    const std::size_t triangles = list.size() / 3;
    std::vector<std::uint32_t> kept;
    const std::size_t from = std::size_t(random.Below(int(triangles)));
    const std::size_t stretch = 1 + std::size_t(random.Below(int(triangles / 4 + 1)));
    const bool scattered = random.Chance(0.5f);
    for (std::size_t t = 0; t < triangles; ++t) {
        const bool dropped = scattered ? random.Chance(0.1f) : (t >= from && t < from + stretch);
        if (!dropped)
            kept.insert(kept.end(), list.begin() + std::ptrdiff_t(3 * t),
                        list.begin() + std::ptrdiff_t(3 * t + 3));
    }
    list = kept;
}

struct Subject {
    std::string kind;
    Mesh mesh;
    bool closed = true;
    SlicePlane plane;
};

Subject MakeSubject(Random& random) {
    Subject s;
    switch (random.Below(8)) {
        case 0:
            s.kind = "box",
            s.mesh = MakeBox({random.Between(0.2f, 2), random.Between(0.2f, 2), random.Between(0.2f, 2)});
            break;
        case 1:
            s.kind = "sphere",
            s.mesh = MakeSphere(random.Between(0.3f, 2), 3 + random.Below(18), 2 + random.Below(10));
            break;
        case 2:
            s.kind = "capsule",
            s.mesh = MakeCapsule(0.3f, random.Between(0.6f, 2.5f), 3 + random.Below(14), 1 + random.Below(5));
            break;
        case 3:
            s.kind = "cylinder",
            s.mesh = MakeCylinder(random.Between(0.2f, 1), random.Between(0.2f, 2), 3 + random.Below(20));
            break;
        case 4:
            s.kind = "torus",
            s.mesh = MakeTorus(1.0f, random.Between(0.1f, 0.6f), 3 + random.Below(22), 3 + random.Below(12));
            break;
        case 5:
            s.kind = "star prism", s.mesh = StarPrism(random);
            break;
        case 6:
            s.kind = "ring prism", s.mesh = RingPrism(random);
            break;
        default:
            s.kind = "humanoid", s.mesh = MakeHumanoid(3 + random.Below(6));
            break;
    }
    if (!s.mesh.HasNormals() || random.Chance(0.2f)) PaintAttributes(s.mesh, random);
    if (!s.mesh.IsSkinned() && random.Chance(0.5f)) Skin(s.mesh, random);
    if (s.mesh.IsSkinned()) s.kind += ", skinned";
    if (random.Chance(0.25f)) {
        Open(s.mesh, random);
        s.closed = false;
        s.kind += ", open";
    }
    // Turned and moved anywhere, but also left square so that planes can lie along faces.
    if (random.Chance(0.7f)) {
        const glm::mat4 move = glm::translate(glm::mat4(1.0f), random.Direction() * random.Between(0, 3));
        TransformMesh(s.mesh, glm::rotate(move, random.Between(0, 6.3f), random.Direction()));
    }
    s.mesh.RecalculateBounds();
    const Bounds& box = s.mesh.bounds;
    glm::vec3 normal = random.Direction();
    glm::vec3 point =
        box.Center() +
        (box.Size() * 0.45f) * glm::vec3(random.Between(-1, 1), random.Between(-1, 1), random.Between(-1, 1));
    const float through = random.Between(0, 1);
    if (through < 0.2f && !s.mesh.vertices.empty()) {
        point = s.mesh.vertices[std::size_t(random.Below(int(s.mesh.vertices.size())))];  // through a vertex
        if (through < 0.08f)
            normal = glm::vec3(0.0f), normal[random.Below(3)] = 1.0f;  // maybe along faces too
    }
    s.plane = SlicePlane::FromNormalAndPoint(normal, point);
    return s;
}

/// A piece's vertex with everything the cut gives it.
struct Corner {
    glm::vec3 position{0.0f}, normal{0.0f};
    glm::vec2 uv{0.0f};
    std::map<std::uint16_t, float> weights;  // per bone: the order of slots is the mix's business
};

Corner CornerOf(const Mesh& mesh, std::uint32_t i) {
    Corner c;
    c.position = mesh.vertices[i];
    if (mesh.HasNormals()) c.normal = mesh.normals[i];
    if (mesh.HasUv()) c.uv = mesh.uv[i];
    if (mesh.IsSkinned())
        for (int k = 0; k < BoneWeights::kMaxBones; ++k)
            if (mesh.boneWeights[i].weights[std::size_t(k)] > 0.0f)
                c.weights[mesh.boneWeights[i].bones[std::size_t(k)]] +=
                    mesh.boneWeights[i].weights[std::size_t(k)];
    return c;
}

bool Near(glm::vec3 a, glm::vec3 b, float tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.z - b.z) <= tolerance;
}

bool SameCorner(const Corner& a, const Corner& b, float positionTolerance) {
    if (!Near(a.position, b.position, positionTolerance) || !Near(a.normal, b.normal, kAttributeTolerance) ||
        !Near(glm::vec3(a.uv, 0), glm::vec3(b.uv, 0), kAttributeTolerance))
        return false;
    // A bone whose share is lost in rounding may be kept by one mix and not the other.
    for (const auto* pair : {&a, &b}) {
        const auto& other = pair == &a ? b.weights : a.weights;
        for (const auto& [bone, weight] : pair->weights) {
            const auto found = other.find(bone);
            if (std::abs(weight - (found == other.end() ? 0.0f : found->second)) > kAttributeTolerance)
                return false;
        }
    }
    return true;
}

using Triangle = std::array<Corner, 3>;

/// Whether the triangles are the same up to which corner comes first (the winding must agree).
bool SameTriangle(const Triangle& a, const Triangle& b, float tolerance) {
    for (int turn = 0; turn < 3; ++turn) {
        if (SameCorner(a[0], b[std::size_t(turn)], tolerance) &&
            SameCorner(a[1], b[std::size_t((turn + 1) % 3)], tolerance) &&
            SameCorner(a[2], b[std::size_t((turn + 2) % 3)], tolerance))
            return true;
    }
    return false;
}

/// Describes what of submesh `s` of `a` finds no match in `b` and the other way round; empty when they match.
std::string TriangleDifferences(const Mesh& a, const Mesh& b, std::size_t s, float tolerance) {
    auto triangles = [&](const Mesh& mesh) {
        std::vector<Triangle> list;
        const auto& indices = mesh.submeshes[s];
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
            list.push_back(
                {CornerOf(mesh, indices[t]), CornerOf(mesh, indices[t + 1]), CornerOf(mesh, indices[t + 2])});
        return list;
    };
    const std::vector<Triangle> left = triangles(a), right = triangles(b);
    if (left.size() != right.size())
        return fmt::format("submesh {}: {} triangles against {}", s, left.size(), right.size());
    // Triangles by the grid cell of their centre; a match lies in the same cell or a neighbour.
    const float cell = tolerance * 50.0f;
    auto cellOf = [&](const Triangle& t) {
        return glm::ivec3(glm::floor((t[0].position + t[1].position + t[2].position) / (3.0f * cell)));
    };
    auto key = [](glm::ivec3 c) {
        return (std::int64_t(c.x) * 73856093) ^ (std::int64_t(c.y) * 19349663) ^
               (std::int64_t(c.z) * 83492791);
    };
    std::unordered_multimap<std::int64_t, std::size_t> byCell;
    for (std::size_t k = 0; k < right.size(); ++k) byCell.emplace(key(cellOf(right[k])), k);
    std::vector<bool> taken(right.size(), false);
    for (const Triangle& t : left) {
        const glm::ivec3 c = cellOf(t);
        bool found = false;
        for (int dx = -1; dx <= 1 && !found; ++dx)
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dz = -1; dz <= 1 && !found; ++dz) {
                    const auto range = byCell.equal_range(key(c + glm::ivec3(dx, dy, dz)));
                    for (auto it = range.first; it != range.second && !found; ++it) {
                        if (taken[it->second] || !SameTriangle(t, right[it->second], tolerance)) continue;
                        taken[it->second] = found = true;
                    }
                }
        if (!found) {
            const glm::vec3 p = t[0].position, q = t[1].position, r = t[2].position;
            return fmt::format("submesh {}: no match for ({} {} {}) ({} {} {}) ({} {} {})", s, p.x, p.y, p.z,
                               q.x, q.y, q.z, r.x, r.y, r.z);
        }
    }
    return "";
}

/// The cap's area seen from outside the piece.
double CapArea(const Mesh& piece, std::size_t cap, glm::vec3 outward) {
    double area = 0.0;
    const auto& list = piece.submeshes[cap];
    for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
        const glm::dvec3 a = piece.vertices[list[t]], b = piece.vertices[list[t + 1]],
                         c = piece.vertices[list[t + 2]];
        area += 0.5 * glm::dot(glm::cross(b - a, c - a), glm::dvec3(outward));
    }
    return area;
}

struct Outcome {
    SliceOutcome outcome;
    SliceStats stats;
    Mesh pieces[2];
};

Outcome CutThrough(MeshSlicer& slicer, const Subject& s, bool generalPathOnly) {
    Outcome out;
    SliceOptions options;
    options.generalPathOnly = generalPathOnly;
    out.outcome = slicer.Slice(s.mesh, s.plane, out.pieces[0], out.pieces[1], options);
    out.stats = slicer.lastStats();
    return out;
}

/// Everything that differs between the paths' cuts of `s`, or that either path got wrong; empty when all is
/// well.
std::string Faults(const Subject& s, const Outcome& direct, const Outcome& general) {
    std::string faults;
    auto fault = [&](const std::string& what) { faults += what + "; "; };
    if (direct.outcome != general.outcome)
        return fmt::format("outcome {} against {}", SliceOutcomeName(direct.outcome),
                           SliceOutcomeName(general.outcome));
    if (direct.outcome != SliceOutcome::Cut) return "";
    if (direct.stats.capLoops != general.stats.capLoops)
        fault(fmt::format("{} cap loops against {}", direct.stats.capLoops, general.stats.capLoops));
    const float size =
        std::max(1.0f, glm::length(s.mesh.bounds.Size()) + glm::length(s.mesh.bounds.Center()));
    const std::size_t cap = s.mesh.submeshes.size();
    for (int p = 0; p < 2; ++p) {
        const Mesh& a = direct.pieces[p];
        const Mesh& b = general.pieces[p];
        const char* piece = p == 0 ? "negative" : "positive";
        if (a.submeshes.size() != b.submeshes.size()) {
            fault(fmt::format("{}: {} submeshes against {}", piece, a.submeshes.size(), b.submeshes.size()));
            continue;
        }
        for (std::size_t sub = 0; sub < cap; ++sub) {
            const std::string differences = TriangleDifferences(a, b, sub, kPositionTolerance * size);
            if (!differences.empty()) fault(fmt::format("{} {}", piece, differences));
        }
        const glm::vec3 outward = p == 0 ? s.plane.normal : -s.plane.normal;
        const double areaA = CapArea(a, cap, outward), areaB = CapArea(b, cap, outward);
        if (std::abs(areaA - areaB) > 1e-4 * std::max(1.0, std::abs(areaB)))
            fault(fmt::format("{} cap area {} against {}", piece, areaA, areaB));
        if (!s.closed) continue;
        for (const Outcome* path : {&direct, &general}) {
            const std::string open = ClosedManifoldFaults(path->pieces[p]);
            if (!open.empty())
                fault(fmt::format("{} piece of the {} path: {}", piece,
                                  path == &direct ? "direct" : "general", open));
        }
    }
    if (s.closed) {
        const double whole = Volume(s.mesh);
        for (const Outcome* path : {&direct, &general}) {
            const double parts = Volume(path->pieces[0]) + Volume(path->pieces[1]);
            if (std::abs(parts / whole - 1.0) > 1e-4)
                fault(fmt::format("the {} path's pieces hold {} of {}",
                                  path == &direct ? "direct" : "general", parts, whole));
        }
    }
    return faults;
}

TEST(SlicePaths, BothPathsCutRandomMeshesAlike) {
    MeshSlicer slicer;
    int cut = 0, direct = 0, skinnedDirect = 0, openDirect = 0, holedDirect = 0, concaveDirect = 0;
    for (int c = 0; c < kCases; ++c) {
        const std::uint32_t seed = kFirstSeed + std::uint32_t(c);
        Random random(seed);
        const Subject s = MakeSubject(random);
        const Outcome fast = CutThrough(slicer, s, false);
        const Outcome general = CutThrough(slicer, s, true);
        ASSERT_FALSE(general.stats.direct);
        const std::string faults = Faults(s, fast, general);
        ASSERT_EQ(faults, "") << fmt::format("case {} (seed {}): {}, plane normal ({}, {}, {}) distance {}",
                                             c, seed, s.kind, s.plane.normal.x, s.plane.normal.y,
                                             s.plane.normal.z, s.plane.distance);
        if (fast.outcome != SliceOutcome::Cut) continue;
        ++cut;
        if (!fast.stats.direct) continue;
        ++direct;
        skinnedDirect += s.mesh.IsSkinned();
        openDirect += !s.closed;
        holedDirect += s.kind.find("torus") == 0 || s.kind.find("ring") == 0;
        concaveDirect += s.kind.find("star") == 0 || s.kind.find("humanoid") == 0;
    }
    // The comparison means something only where the direct path did the cut.
    EXPECT_GT(direct, cut / 2);
    EXPECT_GT(cut - direct, 50);  // the general path's own cases: faces along the plane, open sections
    for (int count : {skinnedDirect, openDirect, holedDirect, concaveDirect}) EXPECT_GT(count, 50);
}

}  // namespace
