// Cutting crossing edges all at once: every edge must get the bits that
// cutting it alone gives (the edges of a seam are welded by position), and
// nothing may be written past the last.

#include "platform/slicer/crossing_edges.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

using namespace engine;
using namespace engine::detail;

namespace {

bool SameBits(glm::vec3 a, glm::vec3 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

bool SameBits(glm::vec2 a, glm::vec2 b) { return SameBits(glm::vec3(a, 0.0f), glm::vec3(b, 0.0f)); }

/// Vertices in pairs across the plane y == 0.25 (aslant, at uneven heights),
/// the last pair with opposite normals that cancel halfway.
struct Source {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uv;
    std::vector<EdgeCut> edges;
};

Source MakeSource(std::size_t edgeCount) {
    Source source;
    for (std::size_t e = 0; e < edgeCount; ++e) {
        const float f = float(e);
        source.positions.push_back({0.3f * f, 0.25f - 0.1f - 0.07f * f, -0.2f * f});
        source.positions.push_back({0.1f - 0.3f * f, 0.25f + 0.3f + 0.05f * f, 0.4f});
        source.normals.push_back(glm::normalize(glm::vec3(1.0f, f, 0.5f)));
        source.normals.push_back(glm::normalize(glm::vec3(-0.5f, 1.0f, f)));
        source.uv.push_back({0.1f * f, 1.0f});
        source.uv.push_back({1.0f, 0.3f * f});
        source.edges.push_back({std::uint32_t(2 * e), std::uint32_t(2 * e + 1), -1.0f});
    }
    // Heights -0.25 and +0.25 about the plane: cut halfway, where the normals cancel.
    source.positions.back() = {0.0f, 0.5f, 0.0f};
    source.positions[source.positions.size() - 2] = {0.0f, 0.0f, 0.0f};
    source.normals.back() = {0.0f, 0.0f, 1.0f};
    source.normals[source.normals.size() - 2] = {0.0f, 0.0f, -1.0f};
    return source;
}

TEST(CrossingEdges, EachEdgeGetsTheBitsOfItsOwnCutAndNothingIsWrittenPastTheLast) {
    const glm::vec3 normal(0.0f, 1.0f, 0.0f);
    const float offset = 0.25f;
    for (std::size_t count : {1, 3, 4, 5, 8, 11}) {
        Source source = MakeSource(count);
        // One entry more than asked for, to see that nothing is written there.
        const glm::vec3 untouched(-7.0f);
        std::vector<glm::vec3> positions(count + 1, untouched), normals(count + 1, untouched);
        std::vector<glm::vec2> uv(count + 1, glm::vec2(-7.0f));
        CutEdges(source.edges.data(), count,
                 {source.positions.data(), source.normals.data(), source.uv.data()}, normal, offset,
                 {positions.data(), normals.data(), uv.data()});
        for (std::size_t k = 0; k < count; ++k) {
            EdgeCut alone;
            glm::vec3 at;
            CutEdgeFrom(source.positions.data(), source.edges[k].from, source.edges[k].to, normal, offset,
                        alone, at);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(source.edges[k].t), std::bit_cast<std::uint32_t>(alone.t))
                << "edge " << k << " of " << count;
            EXPECT_TRUE(SameBits(positions[k], at)) << "edge " << k << " of " << count;
            EXPECT_NEAR(positions[k].y, offset, 1e-6f);
            EXPECT_TRUE(SameBits(normals[k], LerpNormal(source.normals.data(), alone)))
                << "edge " << k << " of " << count;
            EXPECT_TRUE(SameBits(uv[k], LerpUv(source.uv.data(), alone))) << "edge " << k << " of " << count;
        }
        // Normals that cancel keep the lower end's.
        EXPECT_TRUE(SameBits(normals[count - 1], glm::vec3(0.0f, 0.0f, -1.0f)));
        EXPECT_TRUE(SameBits(positions[count], untouched));
        EXPECT_TRUE(SameBits(normals[count], untouched));
        EXPECT_TRUE(SameBits(uv[count], glm::vec2(-7.0f)));
    }
}

TEST(CrossingEdges, AbsentAttributesAreNeitherReadNorWritten) {
    Source source = MakeSource(6);
    std::vector<glm::vec3> positions(6);
    CutEdges(source.edges.data(), 6, {source.positions.data(), nullptr, nullptr}, {0.0f, 1.0f, 0.0f}, 0.25f,
             {positions.data(), nullptr, nullptr});
    for (const glm::vec3& p : positions) EXPECT_NEAR(p.y, 0.25f, 1e-6f);
}

}  // namespace
