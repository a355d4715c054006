// The convexity test of a section loop: which loops are fanned, how they
// wind, and which corner the fan starts from, wherever it lies in the loop.

#include "platform/slicer/convex_fan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

using namespace engine::detail;

namespace {

/// A loop laid out as FindConvexFan reads it: the last point before the first, the first ones after the last.
struct Laid {
    std::vector<float> x, y;
    FlatLoop loop;

    explicit Laid(const std::vector<glm::vec2>& points) {
        const std::size_t n = points.size();
        for (std::size_t k = 0; k < n + 1 + kFlatLoopPadding; ++k) {
            const glm::vec2 p = points[(k + n - 1) % n];
            x.push_back(p.x), y.push_back(p.y);
        }
        loop = {x.data() + 1, y.data() + 1, n};
    }
};

constexpr float kStraight2 = 1e-10f;

std::vector<glm::vec2> Reversed(std::vector<glm::vec2> points) { return {points.rbegin(), points.rend()}; }

TEST(ConvexFan, OnlyLoopsTurningOneWayOnceRoundAreFanned) {
    const std::vector<glm::vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        const char* name;
        std::vector<glm::vec2> points;
        bool convex;
        float winding;
    };
    const std::vector<Case> cases = {
        {"square counter-clockwise", square, true, 1.0f},
        {"square clockwise", Reversed(square), true, -1.0f},
        {"L: one reflex corner", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, false, 0.0f},
        {"pentagram: round twice",
         {{0, 1}, {0.59f, -0.81f}, {-0.95f, 0.31f}, {0.95f, 0.31f}, {-0.59f, -0.81f}},
         false,
         0.0f},
        // A point on an edge, a hair to the wrong side: straight, not reflex.
        {"hexagon with a straight corner",
         {{0, 0}, {0.5f, -1e-7f}, {1, 0}, {1.5f, 1}, {1, 2}, {0, 2}},
         true,
         1.0f},
        {"repeated point", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, false, 0.0f},
        {"all on one line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false, 0.0f},
    };
    for (const Case& c : cases) {
        const Laid laid(c.points);
        ConvexFan fan;
        ASSERT_EQ(FindConvexFan(laid.loop, kStraight2, fan), c.convex) << c.name;
        if (c.convex) {
            EXPECT_EQ(fan.winding, c.winding) << c.name;
        }
    }
}

TEST(ConvexFan, TheFanStartsFromTheSharpestCornerWhereverItLies) {
    // Regular polygons of 5 to 12 corners (turns under a right angle, where
    // sharper means a greater turn), each corner in turn pulled out to turn most.
    for (std::size_t n = 5; n <= 12; ++n) {
        for (std::size_t sharp = 0; sharp < n; ++sharp) {
            std::vector<glm::vec2> points;
            for (std::size_t k = 0; k < n; ++k) {
                const float angle = 2.0f * 3.14159265f * float(k) / float(n);
                const float radius = k == sharp ? 1.15f : 1.0f;
                points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
            }
            const Laid laid(points);
            ConvexFan fan;
            ASSERT_TRUE(FindConvexFan(laid.loop, kStraight2, fan)) << n << " corners";
            EXPECT_EQ(fan.apex, sharp) << n << " corners";
            EXPECT_EQ(fan.winding, 1.0f);
        }
    }
}

}  // namespace
