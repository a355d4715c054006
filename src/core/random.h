#pragma once
// The game's one source of random draws. Seeded once per run (`bladeroute play
// --seed N`), so a run is reproducible; every draw of the game goes through it.

#include <cstdint>

namespace game {

class Random {
public:
    /// Restarts the sequence from `seed`.
    static void InitState(std::uint32_t seed);
    /// An integer in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    static float value();
};

}  // namespace game
