#pragma once
// How the simulated viewer of a rewarded ad behaves: watches to the end,
// closes early, or watches with a probability. Tests and the autoplay player
// choose it; its text form is "watch", "close" or "random 0.25".

#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace engine {

struct RewardedWatchPolicy {
    enum class Kind { Watch, Close, Random };

    Kind kind = Kind::Watch;
    double watchProbability = 1.0;  ///< chance of watching to the end under Random, 0–1

    static RewardedWatchPolicy Watch() { return {Kind::Watch, 1.0}; }
    static RewardedWatchPolicy Close() { return {Kind::Close, 0.0}; }
    static RewardedWatchPolicy Random(double probability) { return {Kind::Random, probability}; }

    /// Reads "watch", "close" or "random <p>" with p in [0, 1]; nothing otherwise.
    static std::optional<RewardedWatchPolicy> Parse(std::string_view text);
    /// The text form `Parse` reads.
    std::string ToText() const;

    /// Decides one showing; draws from `random` only under Random.
    bool WatchesToTheEnd(std::mt19937& random) const;
};

}  // namespace engine
