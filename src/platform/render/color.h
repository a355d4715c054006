#pragma once
// Colours are RGBA floats, each channel 0..1 (alpha 1 is opaque).

#include <glm/glm.hpp>

namespace engine {

using Color = glm::vec4;  ///< r, g, b, a in 0..1

namespace colors {
inline const Color white{1, 1, 1, 1};
inline const Color black{0, 0, 0, 1};
inline const Color clear{0, 0, 0, 0};
}  // namespace colors

}  // namespace engine
