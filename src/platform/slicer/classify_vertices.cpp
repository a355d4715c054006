// Classify vertices: which side of the plane each source vertex lies on (or
// on the plane, within a tolerance), and its number in its piece. Vertices
// are numbered run by run of one side, so that a run takes consecutive
// vertices of its piece and is copied there as one block.

#include <algorithm>

#include "platform/slicer/cut.h"

namespace engine::detail {

bool Cut::Classify() {
    const std::size_t count = source_.vertices.size();
    // Distances below this count as on the plane, so a cut through vertices
    // does not leave slivers thinner than float precision.
    const float extent = glm::length(source_.bounds.Size()) + glm::length(source_.bounds.Center());
    planeExtent_ = extent;
    FindSides(1e-6f * std::max(1.0f, extent));
    NumberVertices();
    // Some vertex lies off each piece's side: both sides hold one.
    return sideCount_[0] < count && sideCount_[1] < count;
}

/// Writes every vertex's side code (a NaN distance counts as on the
/// plane), then a 0 that ends the last run.
void Cut::FindSides(float tolerance) {
    const std::size_t count = source_.vertices.size();
    GrowTo(b_.sides, count + 1);
    WriteSideCodes(source_.vertices.data(), count, plane_.normal, plane_.distance, tolerance,
                   b_.sides.data());
    b_.sides[count] = 0;
}

/// Numbers the vertices run by run of one side: a run on one side takes
/// consecutive vertices of its piece, so its remap entries are a plain
/// count; a vertex on the plane takes one in each piece.
void Cut::NumberVertices() {
    const std::size_t count = source_.vertices.size();
    GrowTo(b_.remap, count);
    GrowTo(b_.runStarts, count + 1);
    const std::uint8_t* sides = b_.sides.data();
    std::uint32_t* __restrict remap = b_.remap.data();
    std::uint32_t counts[2] = {0, 0};
    std::uint32_t onPlane = 0;
    std::size_t runs = 0;
    for (std::size_t begin = 0; begin < count;) {
        const std::uint8_t code = sides[begin];
        std::size_t end = begin + 1;
        while (sides[end] == code) ++end;  // the 0 after the last vertex stops it
        b_.runStarts[runs++] = std::uint32_t(begin);
        if (code == kPlaneCode) [[unlikely]] {
            GrowTo(b_.planeVertices, onPlane + (end - begin));
            for (std::size_t i = begin; i < end; ++i) {
                remap[i] = onPlane;
                b_.planeVertices[onPlane++] = {{counts[0]++, counts[1]++}, kNone};
            }
        } else {
            // A 32-bit count (not the 64-bit index less an offset) vectorises.
            const std::uint32_t first = counts[code - 1];
            const auto length = std::uint32_t(end - begin);
            std::uint32_t* __restrict to = remap + begin;
            for (std::uint32_t k = 0; k < length; ++k) to[k] = first + k;
            counts[code - 1] = first + length;
        }
        begin = end;
    }
    b_.runStarts[runs] = std::uint32_t(count);
    runCount_ = runs;
    sideCount_[0] = counts[0];
    sideCount_[1] = counts[1];
}

/// Copies piece `p`'s source vertices into it, run by run; returns their bounds.
PositionBounds Cut::CopySideVertices(int p) {
    PositionBounds bounds;
    const std::uint32_t* runs = b_.runStarts.data();
    for (std::size_t r = 0; r < runCount_; ++r) {
        const std::uint32_t entry = b_.remap[runs[r]];
        const std::uint8_t code = b_.sides[runs[r]];
        if (!(code & (1u << p))) continue;
        const std::uint32_t to = code == kPlaneCode ? b_.planeVertices[entry].vertex[p] : entry;
        pieces_[p].CopyRun(runs[r], runs[r + 1], to, bounds);
    }
    return bounds;
}

}  // namespace engine::detail
