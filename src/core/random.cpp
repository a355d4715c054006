#include "core/random.h"

#include <random>

namespace game {

namespace {
// Main thread only, like all game logic.
std::mt19937& Generator() {
    static std::mt19937 generator(1);
    return generator;
}
}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    const float unit =
        float(Generator()() - std::mt19937::min()) / float(std::mt19937::max() - std::mt19937::min());
    return minInclusive + unit * (maxInclusive - minInclusive);
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace game
