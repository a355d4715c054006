#include "enemies/random_direction.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"

namespace game {

glm::vec3 RandomUnitVector() {
    // Uniform height and angle on the sphere's axis give a uniform point on its surface.
    const float z = Random::Range(-1.0f, 1.0f);
    const float angle = Random::Range(0.0f, 6.2831853f);
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return glm::vec3(ring * std::cos(angle), ring * std::sin(angle), z);
}

}  // namespace game
