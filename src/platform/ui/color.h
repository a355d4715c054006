#pragma once
// Colours of the user interface: the same RGBA floats as the renderer's
// (x, y, z, w = red, green, blue, alpha; each 0..1, alpha 1 is opaque).

#include <glm/glm.hpp>

namespace engine {

using Color = glm::vec4;  // the renderer declares the same alias

namespace colors {
inline const Color white{1, 1, 1, 1};
inline const Color black{0, 0, 0, 1};
inline const Color clear{0, 0, 0, 0};
}  // namespace colors

}  // namespace engine
