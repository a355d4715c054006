#pragma once
// Pictures of the framebuffer: read back as RGBA rows (bottom row first, as
// OpenGL keeps them) and written as PNG files.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine::gl {

/// The pixels of the bound framebuffer, RGBA8, bottom row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    /// The pixel at (x, y) from the bottom-left corner, 0..255 per channel.
    glm::u8vec4 At(int x, int y) const;
};

/// Reads the whole bound framebuffer of `size` pixels into `out` (its storage is kept).
void ReadPixels(glm::ivec2 size, Pixels& out);
/// Writes `pixels` as a PNG (top row first, as images are shown); false with the reason in `error`.
bool WritePng(const std::string& path, const Pixels& pixels, std::string& error);

}  // namespace engine::gl
