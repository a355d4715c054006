#include "platform/gl/glyph_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine::gl {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr int kGutter = 1;  // empty texels between boxes, so filtering never reads a neighbour

std::size_t SlotOf(std::uint32_t codepoint, int size) {
    std::uint32_t h = codepoint * 0x9E3779B1u ^ std::uint32_t(size) * 0x85EBCA77u;
    h ^= h >> 15;
    return h;
}

/// The inked rows and columns of an alpha image: min inclusive, max exclusive; empty when nothing is inked.
struct Ink {
    glm::ivec2 min{0}, max{0};
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
};

Ink InkOf(const std::uint8_t* pixels, int pitch, int width, int height) {
    Ink ink{{width, height}, {0, 0}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[y * pitch + x * 4 + 3] > 0) {
                ink.min = glm::min(ink.min, glm::ivec2(x, y));
                ink.max = glm::max(ink.max, glm::ivec2(x + 1, y + 1));
            }
    return ink;
}

}  // namespace

namespace detail {

std::uint32_t NextCodepoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    int length = 0;
    std::uint32_t codepoint = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1, codepoint = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, codepoint = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, codepoint = lead & 0x07, least = 0x10000;
    } else {
        return kReplacement;  // a continuation byte or no lead at all
    }
    for (int i = 0; i < length; ++i) {
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return kReplacement;  // cut short
        codepoint = codepoint << 6 | (byte(at++) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not letters.
    if (codepoint < least || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF))
        return kReplacement;
    return codepoint;
}

}  // namespace detail

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
    for (TTF_Font* font : fonts_)
        if (font) TTF_CloseFont(font);
    if (started_) TTF_Quit();
}

bool GlyphAtlas::Init(std::string& error, const std::string& fontPath) {
    if (TTF_Init() != 0) {
        error = std::string("text: ") + TTF_GetError();
        return false;
    }
    started_ = true;
    for (std::size_t size = 0; size < kSizes.size(); ++size) {
        fonts_[size] = TTF_OpenFont(fontPath.c_str(), kSizes[size]);
        if (!fonts_[size]) {
            error = "text: cannot open the font " + fontPath + ": " + TTF_GetError();
            return false;
        }
        lineHeight_[size] = TTF_FontHeight(fonts_[size]);
    }
    slots_.assign(kSlots, Glyph{});
    // A cleared texture: the gutters between boxes must read as no ink.
    const std::vector<std::uint8_t> clear(std::size_t(kTextureSize) * kTextureSize, 0);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kTextureSize, kTextureSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 clear.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Smallest sizes first, so a texture that runs out of room loses only the largest letters.
    for (int size = 0; size < int(kSizes.size()); ++size)
        for (std::uint32_t codepoint = 32; codepoint < 127; ++codepoint) Find(codepoint, size);
    return true;
}

int GlyphAtlas::SizeFor(float pixelSize) {
    for (int size = 0; size < int(kSizes.size()); ++size)
        if (float(kSizes[std::size_t(size)]) >= pixelSize) return size;
    return int(kSizes.size()) - 1;
}

const GlyphAtlas::Glyph* GlyphAtlas::Find(std::uint32_t codepoint, int size) {
    for (std::size_t probe = 0, slot = SlotOf(codepoint, size); probe < kSlots; ++probe, ++slot) {
        Glyph& glyph = slots_[slot & (kSlots - 1)];
        if (glyph.size == size && glyph.codepoint == codepoint) return &glyph;
        if (glyph.size >= 0) continue;
        // Not rendered yet: a letter the font lacks shows as the replacement letter, or as '?'.
        TTF_Font* font = fonts_[std::size_t(size)];
        if (!TTF_GlyphIsProvided32(font, codepoint)) {
            if (codepoint == '?') return nullptr;
            return Find(codepoint == kReplacement ? std::uint32_t('?') : kReplacement, size);
        }
        return Render(codepoint, size, slot & (kSlots - 1));
    }
    return nullptr;  // the table is full
}

GlyphAtlas::Glyph* GlyphAtlas::Render(std::uint32_t codepoint, int size, std::size_t slot) {
    TTF_Font* font = fonts_[std::size_t(size)];
    Glyph glyph;
    glyph.codepoint = codepoint;
    glyph.size = size;
    ++glyphs_;
    slots_[slot] = glyph;  // a letter the font cannot measure stays an empty one, not asked again
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return &slots_[slot];
    glyph.advance = advance;
    // The rendered letter is a cell one line high whose left edge lies at the pen, or
    // left of it by the letter's overhang; only its inked box is kept.
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (rgba) {
        const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
        const Ink ink = InkOf(pixels, rgba->pitch, rgba->w, rgba->h);
        if (!ink.empty()) {
            glyph.offset = glm::ivec2(std::min(minX, 0), 0) + ink.min;
            glyph.extent = ink.max - ink.min;
            std::vector<std::uint8_t> alpha(std::size_t(glyph.extent.x * glyph.extent.y));
            for (int y = 0; y < glyph.extent.y; ++y)
                for (int x = 0; x < glyph.extent.x; ++x)
                    alpha[std::size_t(y * glyph.extent.x + x)] =
                        pixels[(ink.min.y + y) * rgba->pitch + (ink.min.x + x) * 4 + 3];
            if (!Pack(alpha.data(), glyph.extent.x, glyph.extent, glyph)) glyph.extent = glm::ivec2(0);
        }
        SDL_FreeSurface(rgba);
    }
    slots_[slot] = glyph;
    return &slots_[slot];
}

bool GlyphAtlas::Pack(const std::uint8_t* alpha, int pitch, glm::ivec2 extent, Glyph& glyph) {
    if (pen_.x + extent.x + kGutter > kTextureSize) {  // the row is full: start the next below it
        pen_ = {0, pen_.y + rowHeight_ + kGutter};
        rowHeight_ = 0;
    }
    if (extent.x + kGutter > kTextureSize || pen_.y + extent.y + kGutter > kTextureSize) return false;
    const glm::ivec2 at = pen_ + kGutter;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, extent.x, extent.y, GL_RED, GL_UNSIGNED_BYTE, alpha);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glyph.uvMin = glm::vec2(at) / float(kTextureSize);
    glyph.uvMax = glm::vec2(at + extent) / float(kTextureSize);
    pen_.x += extent.x + kGutter;
    rowHeight_ = std::max(rowHeight_, extent.y);
    return true;
}

}  // namespace engine::gl
