/*
 * Describes the section's loops to GLU as one polygon per Fill call and collects triangles through
 * static callbacks. Point ids pass through GLU cast to vertex pointers, and the tessellator object
 * goes along as polygon data, which is how the callbacks reach the output list, the added points
 * and the failure flag. The caller's points and list are borrowed for that call only, while the
 * added points last until the next Fill.
 */
#include "platform/slicer/cap_tessellator.h"

#include <GL/glu.h>

#include <cstdint>

namespace engine {

struct TessCallbacks {
    static CapTessellator& Self(void* data) { return *static_cast<CapTessellator*>(data); }
    static std::uint32_t Id(void* vertex) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(vertex)); }
    static void* Data(std::uint32_t id) { return reinterpret_cast<void*>(std::uintptr_t(id)); }

    static void Begin(GLenum, void*) {}
    static void End(void*) {}
    // Having an edge-flag callback makes GLU emit plain triangles only.
    static void EdgeFlag(GLboolean, void*) {}
    static void Vertex(void* vertex, void* data) { Self(data).out_->push_back(Id(vertex)); }
    static void Error(GLenum, void* data) { Self(data).failed_ = true; }

    static void Combine(GLdouble coords[3], void* vertices[4], GLfloat weights[4], void** out, void* data) {
        CapTessellator& self = Self(data);
        const glm::vec3 position{float(coords[0]), float(coords[1]), float(coords[2])};
        std::uint32_t like = 0;
        float heaviest = -1.0f;
        for (int i = 0; i < 4; ++i) {
            // The strict comparison keeps the first of equal weights; with 0.2, 0.5 and 0.3 the
            // second vertex is borrowed from.
            if (!vertices[i] || weights[i] <= heaviest) continue;
            heaviest = weights[i];
            like = Id(vertices[i]);
        }
        // Loops that touch merge at a shared point: keep that point rather than a copy.
        const std::uint32_t pointCount = self.pointCount_;
        // Equality is exact, on coordinates already narrowed to float; a match reuses the input id
        // and adds no entry.
        for (int i = 0; i < 4; ++i) {
            if (vertices[i] && Id(vertices[i]) < pointCount && self.points_[Id(vertices[i])] == position) {
                *out = vertices[i];
                return;
            }
        }
        while (like >= pointCount) like = self.added_[like - pointCount].like;
        // By now `like` is an input point: with 10 input points, id 12 is `added_[2]`, and if that
        // borrows from 4, then 4 is stored. Later lookups can thus index input attributes
        // directly.
        self.added_.push_back({position, like});
        *out = Data(pointCount + std::uint32_t(self.added_.size() - 1));
    }
};

using Callback = void (*)();

CapTessellator::CapTessellator() : tess_(gluNewTess()) {
    gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&TessCallbacks::Begin));
    gluTessCallback(tess_, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&TessCallbacks::End));
    gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&TessCallbacks::EdgeFlag));
    gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&TessCallbacks::Vertex));
    gluTessCallback(tess_, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&TessCallbacks::Error));
    // Without a combine callback GLU reports an error when contours cross.
    gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&TessCallbacks::Combine));
}

CapTessellator::~CapTessellator() { gluDeleteTess(tess_); }

bool CapTessellator::Fill(const glm::vec3* points, std::size_t pointCount,
                          const std::vector<std::uint32_t>& indices, const std::vector<std::uint32_t>& starts,
                          glm::vec3 normal, std::vector<std::uint32_t>& triangles) {
    added_.clear();
    failed_ = false;
    out_ = &triangles;
    points_ = points;
    pointCount_ = std::uint32_t(pointCount);
    // GLU keeps pointers into the coordinates until the polygon ends: size them first.
    coords_.resize(indices.size() * 3);
    gluTessNormal(tess_, normal.x, normal.y, normal.z);
    gluTessBeginPolygon(tess_, this);
    std::size_t next = 0;
    // Starts of 0, 4, 7 give two contours, over indices 0 to 3 and 4 to 6.
    for (std::size_t loop = 0; loop + 1 < starts.size(); ++loop) {
        gluTessBeginContour(tess_);
        for (std::uint32_t k = starts[loop]; k < starts[loop + 1]; ++k) {
            const glm::vec3& p = points[indices[k]];
            double* xyz = &coords_[next];
            next += 3;
            xyz[0] = p.x, xyz[1] = p.y, xyz[2] = p.z;
            gluTessVertex(tess_, xyz, TessCallbacks::Data(indices[k]));
        }
        gluTessEndContour(tess_);
    }
    // Callbacks may run until this returns, so the borrowed pointers are cleared only afterwards.
    gluTessEndPolygon(tess_);
    out_ = nullptr;
    points_ = nullptr;
    return !failed_;
}

}  // namespace engine
