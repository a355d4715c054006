#pragma once
// Whether a loop of the section is convex, so that its cap is a fan, and
// which corner to fan it from (its sharpest). The corners are taken four at
// a time in vector registers: nothing one corner finds decides how the next
// is tested, so what the loop needs is gathered over all corners and judged
// once at the end. Lengths stay squared, and the turn of the edge direction
// round the plane is counted as crossings of the first axis (no trigonometry).

#include <cstddef>
#include <cstdint>

#include "platform/slicer/float4.h"

namespace engine::detail {

/// A loop's points in the plane's own coordinates, one list per coordinate,
/// each with the last point again before the first and the first points
/// again after the last (`kFlatLoopPadding` of them), so that every corner's
/// neighbours lie at fixed offsets.
struct FlatLoop {
    const float* x;  ///< x[-1] is the last point's, x[n .. n + 3] the first ones' again
    const float* y;
    std::size_t n;  ///< points, at least 3
};

constexpr std::size_t kFlatLoopPadding = 4;

/// Where a convex loop is fanned from, and how it winds.
struct ConvexFan {
    std::size_t apex = 0;  ///< its sharpest corner
    float winding = 0.0f;  ///< +1 when the loop turns counter-clockwise, −1 clockwise
};

/// When the loop turns one way, once around, finds its fan; false otherwise.
/// A corner whose turn, squared, is at most `straight2` times its chord
/// squared counts as straight: float noise on a line (split planar quads
/// put points there) may turn either way.
inline bool FindConvexFan(const FlatLoop& loop, float straight2, ConvexFan& fan) {
    const float* x = loop.x;
    const float* y = loop.y;
    const Float4 zero = Splat(0.0f);
    Int4 left{}, right{}, degenerate{}, turns{};
    Float4 sharpest = Splat(-1.0f);
    Int4 apex{}, index{0, 1, 2, 3};
    for (std::size_t k = 0; k < loop.n; k += 4, index += 4) {
        const Int4 valid = index < std::int32_t(loop.n);
        const Float4 prevX = Load(x + k - 1), hereX = Load(x + k), nextX = Load(x + k + 1);
        const Float4 prevY = Load(y + k - 1), hereY = Load(y + k), nextY = Load(y + k + 1);
        const Float4 inX = hereX - prevX, inY = hereY - prevY, outX = nextX - hereX, outY = nextY - hereY;
        const Float4 turn = inX * outY - inY * outX;
        const Float4 scale2 = (inX * inX + inY * inY) * (outX * outX + outY * outY);
        degenerate |= ~(scale2 > zero) & valid;  // a repeated point: the tessellator sorts it out
        const Float4 chordX = nextX - prevX, chordY = nextY - prevY;
        const Int4 bent = (turn * turn > Splat(straight2) * (chordX * chordX + chordY * chordY)) & valid;
        left |= bent & (turn > zero);
        right |= bent & (turn < zero);
        // Turning left the direction passes the first axis going up, turning right going down.
        const Int4 inBelow = inY < zero, outBelow = outY < zero;
        turns +=
            ((turn < zero) & ~inBelow & outBelow & valid) - ((turn > zero) & inBelow & ~outBelow & valid);
        const Float4 sharpness = turn * turn / scale2;
        const Int4 sharper = (sharpness > sharpest) & valid;
        sharpest = sharper ? sharpness : sharpest;
        apex = sharper ? index : apex;
    }
    // A reflex corner makes the loop concave; one that turns twice round (a star) is not convex either.
    const std::int32_t turned = turns[0] + turns[1] + turns[2] + turns[3];
    const bool anyLeft = (left[0] | left[1] | left[2] | left[3]) != 0;
    const bool anyRight = (right[0] | right[1] | right[2] | right[3]) != 0;
    if ((degenerate[0] | degenerate[1] | degenerate[2] | degenerate[3]) != 0 || anyLeft == anyRight)
        return false;
    const std::int32_t sign = anyLeft ? 1 : -1;
    if (turned != sign) return false;
    // The sharpest over the lanes, the first corner among equals.
    int best = 0;
    for (int j = 1; j < 4; ++j)
        if (sharpest[j] > sharpest[best] || (sharpest[j] == sharpest[best] && apex[j] < apex[best])) best = j;
    fan = {std::size_t(apex[best]), float(sign)};
    return true;
}

}  // namespace engine::detail
