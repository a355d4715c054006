#pragma once
// Reading colours off rendered pixels: hue and saturation, closeness, and
// counts over a rectangle. Tests of the renderer check what a picture shows,
// never a golden image.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/glm.hpp>

namespace engine::testing {

/// Hue in degrees (0..360) and saturation (0..1) of an RGB colour in 0..1.
struct HueSaturation {
    float hue = 0, saturation = 0;
};
inline HueSaturation HueOf(glm::vec3 rgb) {
    const float high = std::max({rgb.x, rgb.y, rgb.z}), low = std::min({rgb.x, rgb.y, rgb.z});
    const float chroma = high - low;
    HueSaturation result;
    result.saturation = high > 0 ? chroma / high : 0;
    if (chroma <= 1e-6f) return result;
    float hue = 0;
    if (high == rgb.x)
        hue = std::fmod((rgb.y - rgb.z) / chroma + 6.0f, 6.0f);
    else if (high == rgb.y)
        hue = (rgb.z - rgb.x) / chroma + 2.0f;
    else
        hue = (rgb.x - rgb.y) / chroma + 4.0f;
    result.hue = hue * 60.0f;
    return result;
}
inline glm::vec3 Rgb(glm::u8vec4 pixel) { return glm::vec3(pixel) / 255.0f; }
/// Degrees between two hues, 0..180.
inline float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}
/// Every channel of `pixel` within `tolerance` (0..255) of `color` (0..1).
inline bool Near(glm::u8vec4 pixel, glm::vec3 color, int tolerance) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(pixel[c]) - int(std::lround(color[c] * 255.0f))) > tolerance) return false;
    return true;
}

/// Pixels of `pixels` in [min, max) (framebuffer pixels, bottom-left origin) for which `test` holds.
template <class Pixels, class Test>
int CountPixels(const Pixels& pixels, glm::ivec2 min, glm::ivec2 max, Test test) {
    int count = 0;
    for (int y = std::max(min.y, 0); y < std::min(max.y, pixels.height); ++y)
        for (int x = std::max(min.x, 0); x < std::min(max.x, pixels.width); ++x)
            if (test(pixels.At(x, y))) ++count;
    return count;
}

}  // namespace engine::testing
