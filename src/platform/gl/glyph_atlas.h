#pragma once
// The letters of the DejaVu font, rendered by SDL2_ttf into one alpha texture
// at a ladder of pixel sizes, so a text of any content and any size is a row of
// quads cut from that one texture. The printable ASCII letters of every size
// are rendered at start; another letter is rendered the first time a text shows
// it and kept. Nothing is keyed by a text: a label that changes every frame
// (the wallet's balance, a timer) costs no more than one that does not, and
// a frame allocates nothing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

/// One letter of a laid-out line: its box in pixels from the pen's start at the line's top (y down)
/// and its texture corners.
struct PlacedGlyph {
    glm::vec2 min, max;
    glm::vec2 uvMin, uvMax;
};

/// The box a laid-out line covers, in the same pixels: from its leftmost ink or pen to its rightmost, one
/// line high.
struct LineBox {
    glm::vec2 min{0}, max{0};
    glm::vec2 size() const { return max - min; }
};

class GlyphAtlas {
public:
    /// Where the font is looked for when no other is given.
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    /// The sizes letters are rendered at, half again apart: a text is drawn from the
    /// nearest size at or above its own, scaled down by less than a third (a text over
    /// the largest is scaled up).
    static constexpr std::array<int, 9> kSizes{8, 12, 18, 27, 40, 60, 90, 135, 200};
    static constexpr int kTextureSize = 2048;  ///< pixels on a side, one byte each

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// Starts SDL2_ttf, opens the font at every size and renders the ASCII letters; false with the reason.
    bool Init(std::string& error, const std::string& fontPath = kDefaultFont);
    GLuint texture() const { return texture_; }

    /// Lays out `text` (UTF-8, one line) at `pixelSize`, handing each inked letter to `place`; the
    /// box of the line. A byte that is not UTF-8, or a letter the font lacks, shows as a stand-in.
    template <class Place>
    LineBox Lay(std::string_view text, float pixelSize, Place&& place);
    /// Letters rendered so far, over every size.
    int glyphsRendered() const { return glyphs_; }

private:
    struct Glyph {
        std::uint32_t codepoint = 0;
        int size = -1;         // index into kSizes; -1: a free slot of the table
        glm::ivec2 offset{0};  // of the inked box from the pen at the line's top, pixels
        glm::ivec2 extent{0};  // of the inked box; 0 for a space
        int advance = 0;       // pixels to the next letter's pen
        glm::vec2 uvMin{0}, uvMax{0};
    };
    static constexpr std::size_t kSlots = 4096;  // power of two, well over the letters a game shows

    /// Index of the size texts of `pixelSize` are drawn from.
    static int SizeFor(float pixelSize);
    /// The letter at size `size`, rendered on first use; null when the font or the texture has no room.
    const Glyph* Find(std::uint32_t codepoint, int size);
    Glyph* Render(std::uint32_t codepoint, int size, std::size_t slot);
    /// Copies an inked box into the texture; false when it is full.
    bool Pack(const std::uint8_t* alpha, int pitch, glm::ivec2 extent, Glyph& glyph);

    bool started_ = false;
    std::array<TTF_Font*, kSizes.size()> fonts_{};
    std::array<int, kSizes.size()> lineHeight_{};
    std::vector<Glyph> slots_;  // open addressing by codepoint and size
    GLuint texture_ = 0;
    glm::ivec2 pen_{0};  // where the next box goes: rows of boxes filled left to right
    int rowHeight_ = 0;
    int glyphs_ = 0;
};

namespace detail {
/// The codepoint at `at` of `text`, moving `at` past it; U+FFFD for a malformed sequence.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& at);
}  // namespace detail

template <class Place>
LineBox GlyphAtlas::Lay(std::string_view text, float pixelSize, Place&& place) {
    const int size = SizeFor(pixelSize);
    if (!fonts_[std::size_t(size)] || text.empty()) return {};
    const float scale = pixelSize / float(kSizes[std::size_t(size)]);
    float pen = 0, right = 0, left = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Glyph* glyph = Find(detail::NextCodepoint(text, at), size);
        if (!glyph) continue;
        if (glyph->extent.x > 0) {
            const glm::vec2 min =
                glm::vec2(pen + float(glyph->offset.x) * scale, float(glyph->offset.y) * scale);
            const glm::vec2 max = min + glm::vec2(glyph->extent) * scale;
            place(PlacedGlyph{min, max, glyph->uvMin, glyph->uvMax});
            left = std::min(left, min.x);
            right = std::max(right, max.x);
        }
        pen += float(glyph->advance) * scale;
        right = std::max(right, pen);
    }
    return {glm::vec2(left, 0), glm::vec2(right, float(lineHeight_[std::size_t(size)]) * scale)};
}

}  // namespace engine::gl
