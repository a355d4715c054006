#pragma once
// Four floats in one register, as the compiler's generic vectors (GCC and
// Clang), not one instruction set's, so the slicer's vector loops (the side
// of each vertex, the bounds of each piece) build for any target. Loads and stores go through memcpy: the
// slicer reads positions as a flat list of floats, at any alignment.

#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>

namespace engine::detail {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

/// Points as one flat list of floats (the list may be empty, its pointer null).
inline const float* Floats(const glm::vec3* points) {
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float));
    return reinterpret_cast<const float*>(points);
}
inline float* Floats(glm::vec3* points) { return reinterpret_cast<float*>(points); }

inline Float4 Splat(float value) { return Float4{value, value, value, value}; }

inline Float4 Load(const float* at) {
    Float4 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

inline void Store(float* at, Float4 v) { std::memcpy(at, &v, sizeof v); }

inline Float4 Min(Float4 a, Float4 b) { return a < b ? a : b; }
inline Float4 Max(Float4 a, Float4 b) { return a < b ? b : a; }

/// Four points packed as twelve floats in `a`, `b`, `c` (x0 y0 z0 x1 | y1 z1 x2 y2 |
/// z2 x3 y3 z3), regrouped into one vector per coordinate.
struct Transposed {
    Float4 x, y, z;
};

inline Transposed Transpose(Float4 a, Float4 b, Float4 c) {
    const Float4 bc = __builtin_shufflevector(b, c, 2, 2, 5, 5);   // x2 x2 x3 x3
    const Float4 ab = __builtin_shufflevector(a, b, 1, 1, 4, 4);   // y0 y0 y1 y1
    const Float4 bc2 = __builtin_shufflevector(b, c, 3, 3, 6, 6);  // y2 y2 y3 y3
    const Float4 ab2 = __builtin_shufflevector(a, b, 2, 2, 5, 5);  // z0 z0 z1 z1
    return {__builtin_shufflevector(a, bc, 0, 3, 4, 6), __builtin_shufflevector(ab, bc2, 0, 2, 4, 6),
            __builtin_shufflevector(ab2, c, 0, 2, 4, 7)};
}

}  // namespace engine::detail
