#pragma once
// The game's one source of random draws. Seeded once per run (`bladeroute play
// --seed N`), so a run is reproducible; every draw of the game goes through it.
// Draws that only vary feedback (a sound's pitch and loudness, which cry is
// heard) come from `FeedbackRandom`, a stream of its own seeded with the same
// seed: switching sounds off never changes what the game itself draws.

#include <cstdint>

namespace game {

class Random {
public:
    /// Restarts the sequence from `seed`, and the feedback stream with it.
    static void InitState(std::uint32_t seed);
    /// An integer in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    static float value();
};

/// The draws of sounds and other feedback; the same operations as `Random`.
class FeedbackRandom {
public:
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();
};

}  // namespace game
