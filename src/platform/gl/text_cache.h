#pragma once
// Texts rendered by SDL2_ttf with the DejaVu font into GL textures, kept
// while they are shown. A label that does not change costs one lookup a
// frame; a changed one (the wallet's balance) is rendered once, and texts not
// shown for a while are freed.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include <epoxy/gl.h>

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

/// A rendered text: its texture and its size in pixels.
struct TextImage {
    GLuint texture = 0;
    int width = 0, height = 0;
};

class TextCache {
public:
    /// Where the font is looked for when no other is given.
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// Starts SDL2_ttf and checks the font opens; false with the reason.
    bool Init(std::string& error, std::string fontPath = kDefaultFont);
    /// `text` at `pixelSize` (white, alpha from the glyphs); an empty image for an empty text.
    const TextImage& Get(std::string_view text, int pixelSize);
    /// Frees the texts not asked for during the last `framesKept` frames; call once a frame.
    void EndFrame(int framesKept = 120);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string text;
        int pixelSize = 0;
        TextImage image;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* FontOf(int pixelSize);
    TextImage Render(std::string_view text, int pixelSize);

    std::string fontPath_;
    bool started_ = false;
    std::map<int, TTF_Font*> fonts_;                         // by pixel size
    std::unordered_multimap<std::uint64_t, Entry> entries_;  // by hash of text and size
    std::uint64_t frame_ = 0;
};

}  // namespace engine::gl
