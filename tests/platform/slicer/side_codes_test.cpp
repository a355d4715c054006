// The slicer's side pass: sixteen points to a step in vector registers, the
// rest one by one; every point must get the code its own distance gives,
// wherever it falls in a step.

#include "platform/slicer/side_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;
using namespace engine::detail;

namespace {

TEST(SideCodes, EachPointGetsTheCodeOfItsOwnDistanceInAnyLaneAndInTheTail) {
    const glm::vec3 normal = glm::normalize(glm::vec3(0.3f, 1.0f, -0.2f));
    const float offset = 0.25f, tolerance = 1e-3f;
    // Distances along the normal: both sides, inside and at the tolerance, on the plane.
    const float distances[] = {-2.0f,         -tolerance * 2, -tolerance * 0.5f, 0.0f,     tolerance * 0.5f,
                               tolerance * 2, 3.0f,           -tolerance,        tolerance};
    const glm::vec3 along = glm::normalize(glm::vec3(1.0f, -0.3f, 0.0f) - normal * normal.x);  // in the plane
    // 37 points: two full steps and a tail; each distance visits every lane.
    std::vector<glm::vec3> points;
    for (int i = 0; i < 37; ++i) {
        const float d = distances[i % std::size(distances)];
        points.push_back(normal * (offset + d) + along * float(i));
    }
    points[5].y = std::numeric_limits<float>::quiet_NaN();
    points[33].x = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t count :
         {std::size_t(0), std::size_t(1), std::size_t(15), std::size_t(16), points.size()}) {
        std::vector<std::uint8_t> codes(count + 1, 0xee);
        WriteSideCodes(points.data(), count, normal, offset, tolerance, codes.data());
        for (std::size_t i = 0; i < count; ++i) {
            const glm::vec3 p = points[i];
            const float d = normal.x * p.x + normal.y * p.y + normal.z * p.z - offset;
            EXPECT_EQ(codes[i], SideCode(d, tolerance)) << "point " << i << " of " << count;
        }
        EXPECT_EQ(codes[count], 0xee) << "nothing written past " << count;
    }
    // Spot checks of the codes themselves.
    EXPECT_EQ(SideCode(-1.0f, tolerance), kBelowCode);
    EXPECT_EQ(SideCode(1.0f, tolerance), kAboveCode);
    EXPECT_EQ(SideCode(tolerance, tolerance), kPlaneCode);
    EXPECT_EQ(SideCode(std::nanf(""), tolerance), kPlaneCode);
}

}  // namespace
