/*
 * Converts the simulated viewer's policy to and from text and decides single showings. Parse and
 * ToText are inverses for valid policies, so a policy can be written out and read back.
 */
#include "platform/services/rewarded_watch_policy.h"

#include <fmt/format.h>

#include <charconv>

namespace engine {

std::optional<RewardedWatchPolicy> RewardedWatchPolicy::Parse(std::string_view text) {
    if (text == "watch") return Watch();
    if (text == "close") return Close();
    constexpr std::string_view kRandom = "random ";
    if (!text.starts_with(kRandom)) return std::nullopt;
    const std::string_view number = text.substr(kRandom.size());
    double probability = 0.0;
    // from_chars ignores the C locale, so "0.25" reads the same on every device.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), probability);
    // The whole rest must be a number: "random 0.5x" stops before the x and is refused, as is
    // "random " with nothing after it.
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    // Written as a negation so that "nan", which from_chars accepts, is refused too.
    if (!(probability >= 0.0 && probability <= 1.0)) return std::nullopt;
    return Random(probability);
}

std::string RewardedWatchPolicy::ToText() const {
    switch (kind) {
        case Kind::Watch:
            return "watch";
        case Kind::Close:
            return "close";
        case Kind::Random:
            return fmt::format("random {}", watchProbability);
    }
    return "watch";
}

bool RewardedWatchPolicy::WatchesToTheEnd(std::mt19937& random) const {
    switch (kind) {
        case Kind::Watch:
            return true;
        case Kind::Close:
            return false;
        case Kind::Random:
            // The draw lies in [0, 1), so a probability of 0 never watches and 1 always does.
            return std::uniform_real_distribution<double>(0.0, 1.0)(random) < watchProbability;
    }
    return true;
}

}  // namespace engine
