/*
 * Copies the bound framebuffer into a byte array, which can then be sampled pixel by pixel or
 * stored as a PNG.
 */
#include "platform/gl/screenshot.h"

#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace engine::gl {

glm::u8vec4 Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    // Four bytes per pixel: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

void ReadPixels(glm::ivec2 size, Pixels& out) {
    out.width = size.x;
    out.height = size.y;
    out.rgba.resize(std::size_t(size.x) * std::size_t(size.y) * 4);
    // With an alignment of 8, rows of odd width would be padded and break the width * 4 stride.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
}

bool WritePng(const std::string& path, const Pixels& pixels, std::string& error) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        error = "nothing to write";
        return false;
    }
    // Rows are kept bottom first; the file wants the top row first.
    stbi_flip_vertically_on_write(1);
    // Cleared so that an older failure is not reported as this one's reason.
    errno = 0;
    if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
        error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}

}  // namespace engine::gl
