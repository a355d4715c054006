/*
 * Turns strings into white GL textures and keeps them in a map under a hash of text and pixel
 * size. Get answers from that map, or has Render make the texture with a font that FontOf keeps
 * open per size. Get stamps what it returns with the frame counter, which EndFrame advances and
 * compares to drop stale textures. Init comes first, and the GL context must be current whenever
 * textures are made or freed, the destructor included.
 */
#include "platform/gl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine::gl {

namespace {

std::uint64_t KeyOf(std::string_view text, int pixelSize) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash ^ (std::uint64_t(pixelSize) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_)
        if (entry.image.texture) glDeleteTextures(1, &entry.image.texture);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (started_) TTF_Quit();
}

bool TextCache::Init(std::string& error, std::string fontPath) {
    fontPath_ = std::move(fontPath);
    if (TTF_Init() != 0) {
        error = std::string("text: ") + TTF_GetError();
        return false;
    }
    // Set before the font is tried, so the destructor still shuts SDL2_ttf down if that fails.
    started_ = true;
    if (!FontOf(32)) {
        error = "text: cannot open the font " + fontPath_ + ": " + TTF_GetError();
        return false;
    }
    return true;
}

TTF_Font* TextCache::FontOf(int pixelSize) {
    auto found = fonts_.find(pixelSize);
    if (found != fonts_.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (font) fonts_.emplace(pixelSize, font);
    return font;
}

const TextImage& TextCache::Get(std::string_view text, int pixelSize) {
    static const TextImage empty;
    // Clamped before the key is made, so sizes 2 and 4 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 512);
    if (text.empty()) return empty;
    const std::uint64_t key = KeyOf(text, pixelSize);
    auto [first, last] = entries_.equal_range(key);
    // Different texts can share a hash, so text and size are compared in full.
    for (auto it = first; it != last; ++it)
        if (it->second.pixelSize == pixelSize && it->second.text == text) {
            it->second.lastUsed = frame_;
            return it->second.image;
        }
    // A failed render is stored too, with texture 0, and is not retried while its entry lives.
    Entry entry{std::string(text), pixelSize, Render(text, pixelSize), frame_};
    // The map's nodes stay put when it grows, so the reference holds until EndFrame erases the
    // entry.
    return entries_.emplace(key, std::move(entry))->second.image;
}

TextImage TextCache::Render(std::string_view text, int pixelSize) {
    TextImage image;
    TTF_Font* font = FontOf(pixelSize);
    if (!font) return image;
    const std::string terminated(text);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, terminated.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return image;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return image;
    glGenTextures(1, &image.texture);
    glBindTexture(GL_TEXTURE_2D, image.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Surface rows may be padded, so GL is told their real length in pixels; it is reset below for
    // later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    image.width = rgba->w;
    image.height = rgba->h;
    SDL_FreeSurface(rgba);
    return image;
}

void TextCache::EndFrame(int framesKept) {
    ++frame_;
    if (frame_ % 60 != 0) return;  // a sweep a second is plenty
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With 120 frames kept, a text last used at frame 50 survives the sweep at 120 (70) and
        // goes at 180 (130).
        if (frame_ - it->second.lastUsed > std::uint64_t(framesKept)) {
            if (it->second.image.texture) glDeleteTextures(1, &it->second.image.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
