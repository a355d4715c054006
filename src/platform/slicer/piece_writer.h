#pragma once
// Writes one piece of a cut: its copies of source vertices, the split
// vertices and cap vertices the cut adds, its triangles and, on the general
// path, the segments of its section.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/slicer/position_bounds.h"
#include "platform/slicer/side_codes.h"
#include "platform/slicer/slicer_buffers.h"

namespace engine::detail {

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
    void CopyRun(std::size_t begin, std::size_t end, std::size_t to, PositionBounds& bounds) {
        CopyVerticesOf(source_, begin, end, to, bounds);
    }

    /// The piece's positions, normals and texture coordinates from vertex `at` on (which exist;
    /// null where the source lacks the attribute).
    CutVertexStreams StreamsAt(std::size_t at) {
        return {mesh_.vertices.data() + at, source_.HasNormals() ? mesh_.normals.data() + at : nullptr,
                source_.HasUv() ? mesh_.uv.data() + at : nullptr};
    }
    BoneWeights* WeightsAt(std::size_t at) { return mesh_.boneWeights.data() + at; }

    /// Copies vertices [from, from + count) of `other`, a piece of the same
    /// source, to this piece from vertex `to` on (which exist), widening `bounds` over them.
    void CopyVertices(const PieceWriter& other, std::size_t from, std::size_t count, std::size_t to,
                      PositionBounds& bounds) {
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
                        PositionBounds& bounds) {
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

}  // namespace engine::detail
