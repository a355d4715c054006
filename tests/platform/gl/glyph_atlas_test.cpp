// The glyph atlas: UTF-8 is read letter by letter with malformed bytes shown
// as a stand-in, a line's box follows its letters and its size, and a letter
// outside the ASCII set made at start is rendered once and reused.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/glyph_atlas.h"
#include "platform/window/window.h"

namespace {

using engine::gl::GlyphAtlas;
using engine::gl::PlacedGlyph;

TEST(Utf8, ReadsEachLetterAndShowsMalformedBytesAsTheReplacement) {
    struct Case {
        std::string_view text;
        std::vector<std::uint32_t> codepoints;
    };
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9", {0xE9}},              // two bytes
        {"\xE2\x82\xAC!", {0x20AC, '!'}},  // three bytes, then ASCII
        {"\xF0\x9F\x98\x80", {0x1F600}},   // four bytes
        {"\xE2\x82", {0xFFFD}},            // cut short at the end
        {"\xE2x", {0xFFFD, 'x'}},          // cut short by a letter, which is kept
        {"\x80z", {0xFFFD, 'z'}},          // a stray continuation byte
        {"\xC0\x80", {0xFFFD}},            // an overlong zero
        {"\xED\xA0\x80", {0xFFFD}},        // a surrogate
        {"\xF4\x90\x80\x80", {0xFFFD}},    // past the last codepoint
        {"\xFF", {0xFFFD}},                // no lead byte at all
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> read;
        for (std::size_t at = 0; at < c.text.size();)
            read.push_back(engine::gl::detail::NextCodepoint(c.text, at));
        EXPECT_EQ(read, c.codepoints) << "case " << &c - cases;
    }
}

struct Atlas : ::testing::Test {
    std::unique_ptr<engine::Window> window;
    GlyphAtlas atlas;

    void SetUp() override {
        engine::WindowSettings settings;
        settings.offscreen = true;
        settings.width = 64;
        settings.height = 64;
        std::string error;
        window = engine::Window::Open(settings, error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(atlas.Init(error)) << error;
    }
    std::vector<PlacedGlyph> Placed(std::string_view text, float pixelSize) {
        std::vector<PlacedGlyph> placed;
        atlas.Lay(text, pixelSize, [&](const PlacedGlyph& glyph) { placed.push_back(glyph); });
        return placed;
    }
};

TEST_F(Atlas, ALineIsItsLettersInARowScaledToItsSize) {
    const std::vector<PlacedGlyph> word = Placed("HILL", 40);
    ASSERT_EQ(word.size(), 4u);
    for (std::size_t i = 1; i < word.size(); ++i)
        EXPECT_GT(word[i].min.x, word[i - 1].min.x) << "left to right";
    for (const PlacedGlyph& glyph : word) {
        EXPECT_GT(glyph.uvMax.x, glyph.uvMin.x) << "each letter has its own box in the texture";
        EXPECT_GT(glyph.uvMax.y, glyph.uvMin.y);
    }
    EXPECT_EQ(word[2].uvMin, word[3].uvMin) << "the same letter at the same size is one box";

    const auto box = [&](std::string_view text, float size) {
        return atlas.Lay(text, size, [](const PlacedGlyph&) {});
    };
    // Spaces take room without ink; sizes between and beyond the rendered ones scale.
    EXPECT_EQ(Placed("a b", 40).size(), 2u);
    EXPECT_GT(box("a b", 40).size().x, box("ab", 40).size().x);
    for (float size : {10.0f, 33.0f, 100.0f, 260.0f}) {
        const glm::vec2 single = box("Wave", size).size(), twice = box("Wave", size * 2).size();
        EXPECT_NEAR(twice.x / single.x, 2.0f, 0.25f) << size;
        EXPECT_NEAR(twice.y / single.y, 2.0f, 0.25f) << size;
        EXPECT_NEAR(single.y, size * 1.17f, size * 0.2f) << "a line is about one font size high";
    }
    EXPECT_EQ(box("", 40).size(), glm::vec2(0));
}

TEST_F(Atlas, TheTextureHoldsEveryAsciiLetterAtEverySize) {
    std::string printable;
    for (char c = '!'; c <= '~'; ++c) printable += c;
    const int atStart = atlas.glyphsRendered();
    for (int size : GlyphAtlas::kSizes)
        EXPECT_EQ(Placed(printable, float(size)).size(), printable.size()) << size;
    EXPECT_EQ(atlas.glyphsRendered(), atStart) << "all made at start";
}

TEST_F(Atlas, ALetterBeyondAsciiIsRenderedOnceAndAMissingOneShowsAStandIn) {
    const int atStart = atlas.glyphsRendered();
    EXPECT_EQ(Placed("caf\xC3\xA9", 40).size(), 4u);
    EXPECT_EQ(atlas.glyphsRendered(), atStart + 1) << "only the new letter";
    Placed("\xC3\xA9t\xC3\xA9", 40);
    EXPECT_EQ(atlas.glyphsRendered(), atStart + 1) << "and never again at that size";
    Placed("\xC3\xA9", 90);
    EXPECT_EQ(atlas.glyphsRendered(), atStart + 2) << "another size is another letter";

    // A private-use codepoint the font does not have, and a malformed byte: both show the stand-in.
    const std::vector<PlacedGlyph> missing = Placed("\xEE\x80\x80", 40), malformed = Placed("\xFF", 40);
    ASSERT_EQ(missing.size(), 1u);
    ASSERT_EQ(malformed.size(), 1u);
    EXPECT_EQ(missing[0].uvMin, malformed[0].uvMin);
}

}  // namespace
