#pragma once
// Whether a loop of the section is convex, so that its cap is a fan, and
// which corner to fan it from (its sharpest). Lengths stay squared, and the
// turn of the edge direction round the plane is counted as crossings of the
// first axis (no trigonometry).

#include <cstddef>
#include <cstdint>

namespace engine::detail {

/// A loop's points in the plane's own coordinates, one list per coordinate,
/// each with the last point again before the first and the first point again
/// after the last (`kFlatLoopPadding` of them), so that every corner's
/// neighbours lie at fixed offsets.
struct FlatLoop {
    const float* x;  ///< x[-1] is the last point's, x[n] the first one's again
    const float* y;
    std::size_t n;  ///< points, at least 3
};

constexpr std::size_t kFlatLoopPadding = 1;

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
    bool left = false, right = false;
    int turns = 0;
    float sharpest = -1.0f;
    std::size_t apex = 0;
    for (std::size_t k = 0; k < loop.n; ++k) {
        const float inX = x[k] - x[k - 1], inY = y[k] - y[k - 1];
        const float outX = x[k + 1] - x[k], outY = y[k + 1] - y[k];
        const float turn = inX * outY - inY * outX;
        const float scale2 = (inX * inX + inY * inY) * (outX * outX + outY * outY);
        if (!(scale2 > 0.0f)) return false;  // a repeated point: the tessellator sorts it out
        const float chordX = x[k + 1] - x[k - 1], chordY = y[k + 1] - y[k - 1];
        if (turn * turn > straight2 * (chordX * chordX + chordY * chordY)) {
            left |= turn > 0.0f;
            right |= turn < 0.0f;
        }
        // Turning left the direction passes the first axis going up, turning right going down.
        const bool inBelow = inY < 0.0f, outBelow = outY < 0.0f;
        turns += int(turn > 0.0f && inBelow && !outBelow) - int(turn < 0.0f && !inBelow && outBelow);
        const float sharpness = turn * turn / scale2;
        if (sharpness > sharpest) sharpest = sharpness, apex = k;  // the first corner among equals
    }
    // A reflex corner makes the loop concave; one that turns twice round (a star) is not convex either.
    if (left == right) return false;
    const int sign = left ? 1 : -1;
    if (turns != sign) return false;
    fan = {apex, float(sign)};
    return true;
}

}  // namespace engine::detail
