/*
 * Keeps two separate Mersenne Twister streams, one for game draws and one for feedback, behind
 * shared range arithmetic. `InitState` reseeds both; before it is called they run from fixed
 * seeds, so even an unseeded run repeats.
 */
#include "core/random.h"

#include <random>

namespace game {

namespace {
// Main thread only, like all game logic.
std::mt19937& Generator() {
    static std::mt19937 generator(1);
    return generator;
}
std::mt19937& FeedbackGenerator() {
    static std::mt19937 generator(~1u);
    return generator;
}

int DrawInt(std::mt19937& generator, int minInclusive, int maxExclusive) {
    // An empty range consumes no number, so the stream's later draws are unaffected.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both its ends, hence the -1: `Range(0, 3)` yields 0, 1 or 2.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator);
}

float DrawFloat(std::mt19937& generator, float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Dividing by the generator's full span lets `unit` reach both 0 and 1. For `Range(2.0f,
    // 6.0f)`, a unit of 0.25 gives 2 + 0.25 * 4 = 3.
    const float unit =
        float(generator() - std::mt19937::min()) / float(std::mt19937::max() - std::mt19937::min());
    return minInclusive + unit * (maxInclusive - minInclusive);
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
    FeedbackGenerator().seed(~seed);  // not the game's own run of numbers
}

int Random::Range(int minInclusive, int maxExclusive) {
    return DrawInt(Generator(), minInclusive, maxExclusive);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return DrawFloat(Generator(), minInclusive, maxInclusive);
}

float Random::value() { return Range(0.0f, 1.0f); }

int FeedbackRandom::Range(int minInclusive, int maxExclusive) {
    return DrawInt(FeedbackGenerator(), minInclusive, maxExclusive);
}

float FeedbackRandom::Range(float minInclusive, float maxInclusive) {
    return DrawFloat(FeedbackGenerator(), minInclusive, maxInclusive);
}

float FeedbackRandom::value() { return Range(0.0f, 1.0f); }

}  // namespace game
