#pragma once
// Fills the loops of a cut section with triangles (the GLU tessellator, odd
// winding rule: a point is inside when it is circled an odd number of times,
// so holes and separate loops need no orientation). One tessellator per
// thread; it keeps its buffers between calls.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

struct GLUtesselator;

namespace engine {

class CapTessellator {
public:
    /// A vertex the tessellator had to add where loops cross or touch.
    struct Added {
        glm::vec3 position;  ///< units
        std::uint32_t like;  ///< an input point whose attributes it borrows
    };

    CapTessellator();
    ~CapTessellator();
    CapTessellator(const CapTessellator&) = delete;
    CapTessellator& operator=(const CapTessellator&) = delete;

    /// Triangulates the loops `indices[starts[k] .. starts[k+1])` over the
    /// first `pointCount` of `points`. Appends three point ids per triangle to
    /// `triangles`; an id at or past `pointCount` names `added()[id − pointCount]`.
    /// Winding of the triangles is unspecified. False when the tessellator
    /// reports an error.
    bool Fill(const glm::vec3* points, std::size_t pointCount, const std::vector<std::uint32_t>& indices,
              const std::vector<std::uint32_t>& starts, glm::vec3 normal,
              std::vector<std::uint32_t>& triangles);

    const std::vector<Added>& added() const { return added_; }

private:
    friend struct TessCallbacks;
    GLUtesselator* tess_;
    std::vector<double> coords_;  // stable while a polygon is being described
    std::vector<Added> added_;
    std::vector<std::uint32_t>* out_ = nullptr;
    const glm::vec3* points_ = nullptr;
    std::uint32_t pointCount_ = 0;
    bool failed_ = false;
};

}  // namespace engine
