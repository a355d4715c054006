#pragma once
// Shape checks for cut meshes and the concave solids the slicer tests cut.

#include <array>
#include <cmath>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/slicer/slice_plane.h"

namespace engine::testing {

/// Empty when every edge (vertices welded by exact position) is used once in
/// each direction: closed, and wound the same way throughout. Otherwise a
/// description of the first faults.
inline std::string ClosedManifoldFaults(const Mesh& mesh) {
    std::map<std::array<float, 3>, int> weld;
    std::vector<int> welded(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const glm::vec3 p = mesh.vertices[i] + glm::vec3(0.0f);  // −0 becomes +0
        welded[i] = weld.try_emplace({p.x, p.y, p.z}, int(weld.size())).first->second;
    }
    std::map<std::pair<int, int>, int> directed;
    int degenerate = 0;
    for (const auto& list : mesh.submeshes) {
        for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
            const int v[3] = {welded[list[t]], welded[list[t + 1]], welded[list[t + 2]]};
            if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) ++degenerate;
            for (int k = 0; k < 3; ++k) ++directed[{v[k], v[(k + 1) % 3]}];
        }
    }
    std::string faults;
    int reported = 0;
    for (const auto& [edge, count] : directed) {
        auto reverse = directed.find({edge.second, edge.first});
        const int back = reverse == directed.end() ? 0 : reverse->second;
        if ((count != 1 || back != 1) && reported++ < 5) {
            faults += "edge " + std::to_string(edge.first) + "->" + std::to_string(edge.second) + " used " +
                      std::to_string(count) + " times, reverse " + std::to_string(back) + "; ";
        }
    }
    if (degenerate) faults += std::to_string(degenerate) + " degenerate triangles; ";
    return faults;
}

/// Enclosed volume, units³ (positive for outward-wound closed meshes).
inline double Volume(const Mesh& mesh) {
    double sum = 0.0;
    for (const auto& list : mesh.submeshes) {
        for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
            const glm::dvec3 a = mesh.vertices[list[t]], b = mesh.vertices[list[t + 1]],
                             c = mesh.vertices[list[t + 2]];
            sum += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
    }
    return sum;
}

/// A prism of height `depth` along +Z over a plane figure: `points` in the XY
/// plane, `face` its triangles (counter-clockwise), `loops` its boundary loops
/// (outer counter-clockwise, holes clockwise). Vertices are shared, no normals.
inline Mesh Extrude(const std::vector<glm::vec2>& points, const std::vector<std::uint32_t>& face,
                    const std::vector<std::vector<std::uint32_t>>& loops, float depth) {
    Mesh mesh;
    mesh.ResetSubmeshes(1);
    const auto n = std::uint32_t(points.size());
    for (glm::vec2 p : points) mesh.vertices.push_back({p, 0.0f});
    for (glm::vec2 p : points) mesh.vertices.push_back({p, depth});
    auto& tris = mesh.submeshes[0];
    for (std::size_t t = 0; t < face.size(); t += 3) {
        tris.insert(tris.end(), {face[t] + n, face[t + 1] + n, face[t + 2] + n});  // top, facing +Z
        tris.insert(tris.end(), {face[t], face[t + 2], face[t + 1]});              // bottom, facing −Z
    }
    for (const auto& loop : loops) {
        for (std::size_t k = 0; k < loop.size(); ++k) {
            const std::uint32_t p = loop[k], q = loop[(k + 1) % loop.size()];
            tris.insert(tris.end(), {p, q, q + n, p, q + n, p + n});
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

/// L-shaped prism: a 2×2 square without its upper right quarter, 1 deep.
inline Mesh MakeLPrism() {
    return Extrude({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {3, 4, 5, 3, 5, 0, 3, 0, 1, 3, 1, 2},
                   {{0, 1, 2, 3, 4, 5}}, 1.0f);
}

/// 3×3 block, 1 deep, with a 1×1 square hole through it along Z.
inline Mesh MakeBoxWithHole() {
    std::vector<std::uint32_t> face;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t j = (i + 1) % 4;
        face.insert(face.end(), {i, j, 4 + j, i, 4 + j, 4 + i});
    }
    return Extrude({{0, 0}, {3, 0}, {3, 3}, {0, 3}, {1, 1}, {2, 1}, {2, 2}, {1, 2}}, face,
                   {{0, 1, 2, 3}, {4, 7, 6, 5}}, 1.0f);
}

}  // namespace engine::testing
