#pragma once
// Copying positions and bounding them in the same pass (or bounding positions
// already in place, which a cut wrote straight into a piece). Positions are taken
// as one flat list of floats, four points (twelve floats, three vectors) to a
// step, so each step is three loads, three stores and six min/max in vector
// registers; the lanes are folded into a box only when the result is asked for.

#include <algorithm>
#include <cstddef>
#include <limits>

#include "platform/render/mesh.h"
#include "platform/slicer/float4.h"

namespace engine::detail {

class PositionBounds {
public:
    PositionBounds() {
        for (Float4& lane : low_) lane = Splat(std::numeric_limits<float>::max());
        for (Float4& lane : high_) lane = Splat(-std::numeric_limits<float>::max());
    }

    /// Copies `count` positions from `from` to `to` and widens the bounds over them.
    void Copy(const glm::vec3* from, std::size_t count, glm::vec3* to) { Pass<true>(from, count, to); }

    /// Widens the bounds over `count` positions at `points`, which stay where they are.
    void Cover(const glm::vec3* points, std::size_t count) { Pass<false>(points, count, nullptr); }

    /// The box over everything copied or covered (min above max when nothing was).
    Bounds Result() const {
        Bounds box{tailLow_, tailHigh_};
        // Lane j of the twelve holds coordinate j % 3.
        for (int j = 0; j < 12; ++j) {
            box.min[j % 3] = std::min(box.min[j % 3], low_[j / 4][j % 4]);
            box.max[j % 3] = std::max(box.max[j % 3], high_[j / 4][j % 4]);
        }
        return box;
    }

private:
    template <bool kCopy>
    void Pass(const glm::vec3* from, std::size_t count, glm::vec3* to) {
        const float* in = Floats(from);
        float* out = Floats(to);
        // Locals, not members: the stores through `out` could otherwise alias them.
        Float4 low0 = low_[0], low1 = low_[1], low2 = low_[2];
        Float4 high0 = high_[0], high1 = high_[1], high2 = high_[2];
        std::size_t k = 0;
        for (; k + 4 <= count; k += 4, in += 12) {
            const Float4 a = Load(in), b = Load(in + 4), c = Load(in + 8);
            if constexpr (kCopy) Store(out, a), Store(out + 4, b), Store(out + 8, c), out += 12;
            low0 = Min(low0, a), low1 = Min(low1, b), low2 = Min(low2, c);
            high0 = Max(high0, a), high1 = Max(high1, b), high2 = Max(high2, c);
        }
        low_[0] = low0, low_[1] = low1, low_[2] = low2;
        high_[0] = high0, high_[1] = high1, high_[2] = high2;
        for (; k < count; ++k) {
            if constexpr (kCopy) to[k] = from[k];
            tailLow_ = glm::min(tailLow_, from[k]);
            tailHigh_ = glm::max(tailHigh_, from[k]);
        }
    }

    Float4 low_[3], high_[3];
    glm::vec3 tailLow_{std::numeric_limits<float>::max()};
    glm::vec3 tailHigh_{-std::numeric_limits<float>::max()};
};

}  // namespace engine::detail
