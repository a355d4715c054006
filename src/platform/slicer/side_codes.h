#pragma once
// Which side of the cutting plane each source vertex lies on, as one byte
// per vertex. The distances are taken four points (twelve floats, three
// vectors) to a step, regrouped per coordinate, and sixteen codes are packed
// into one store; written plainly, the compiler's own vectorisation of the
// same loop spent most of its time moving single floats in and out of the stack.

#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/slicer/float4.h"

namespace engine::detail {

// A vertex's side code: bit 0 set when it belongs to the negative piece, bit
// 1 when to the positive one (both: it lies on the plane). No vertex has code
// 0, so a 0 after the last one can end a run.
constexpr std::uint8_t kBelowCode = 1, kAboveCode = 2, kPlaneCode = 3;

/// The code of a point at signed distance `d`: on the plane within `tolerance`, and when `d` is NaN.
inline std::uint8_t SideCode(float d, float tolerance) {
    const int below = (d < -tolerance), above = (d > tolerance);
    return std::uint8_t(kPlaneCode - above * kBelowCode - below * kAboveCode);
}

/// Writes the side codes of `count` points to `codes`, for the plane
/// dot(normal, p) == offset; distances within `tolerance` count as on it.
inline void WriteSideCodes(const glm::vec3* points, std::size_t count, glm::vec3 normal, float offset,
                           float tolerance, std::uint8_t* codes) {
    using Short8 = std::int16_t __attribute__((vector_size(16)));
    using Byte16 = std::uint8_t __attribute__((vector_size(16)));
    const Float4 nx = Splat(normal.x), ny = Splat(normal.y), nz = Splat(normal.z), at = Splat(offset);
    const Float4 high = Splat(tolerance), low = Splat(-tolerance);
    // A comparison gives −1 per true lane: plane code, less one above, less two below.
    auto codesOf = [&](const float* in) {
        const Transposed p = Transpose(Load(in), Load(in + 4), Load(in + 8));
        const Float4 d = p.x * nx + p.y * ny + p.z * nz - at;
        return (d > high) + (d < low) * 2 + int(kPlaneCode);
    };
    // The low byte of each of sixteen lanes, in order (the codes fit in one).
    auto pack = [](Int4 a, Int4 b, Int4 c, Int4 d) {
        const Short8 ab = __builtin_shufflevector(Short8(a), Short8(b), 0, 2, 4, 6, 8, 10, 12, 14);
        const Short8 cd = __builtin_shufflevector(Short8(c), Short8(d), 0, 2, 4, 6, 8, 10, 12, 14);
        return __builtin_shufflevector(Byte16(ab), Byte16(cd), 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24,
                                       26, 28, 30);
    };
    const float* in = Floats(points);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16, in += 48) {
        const Byte16 bytes = pack(codesOf(in), codesOf(in + 12), codesOf(in + 24), codesOf(in + 36));
        std::memcpy(codes + i, &bytes, sizeof bytes);
    }
    for (; i < count; ++i) {
        const glm::vec3 p = points[i];
        codes[i] = SideCode(normal.x * p.x + normal.y * p.y + normal.z * p.z - offset, tolerance);
    }
}

}  // namespace engine::detail
