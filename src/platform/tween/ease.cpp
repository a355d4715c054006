/*
 * Maps progress to eased progress, for one value or for a whole array in place. Both ways go
 * through Curve, which clamps its input to 0..1 and then switches on the ease; the array way takes
 * a loop from kRuns built for that one ease, so the switch is settled at compile time. Names come
 * from kNames, whose order has to follow the enum. Nothing here keeps state between calls.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // overshoot of the back curves (about 10%)
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;  // share of the run per wobble

// Four parabolas of the same steepness, cut at 1/2.75, 2/2.75 and 2.5/2.75. The later ones move t
// to be relative to their own lowest point, and the comma makes that happen before t is squared.
// At t = 2/2.75 the second piece gives 7.5625 * (0.5/2.75)² + 0.75 = 0.25 + 0.75 = 1, so the
// pieces meet at 1.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) return t -= 1.5f / 2.75f, 7.5625f * t * t + 0.75f;
    if (t < 2.5f / 2.75f) return t -= 2.25f / 2.75f, 7.5625f * t * t + 0.9375f;
    return t -= 2.625f / 2.75f, 7.5625f * t * t + 0.984375f;
}

float InElastic(float t) {
    // The ends are returned as they are because the formula misses one: at t = 0 it would give
    // about -0.0005.
    if (t <= 0 || t >= 1) return t;
    // A quarter period of shift puts the sine at -1 when t reaches 1, so the curve runs into 1
    // without a step.
    const float s = kElasticPeriod / 4;
    t -= 1;
    return -(std::pow(2.f, 10 * t) * std::sin((t - s) * (2 * kPi) / kElasticPeriod));
}

float OutElastic(float t) {
    // Without this, t = 1 would give about 1.0005 and the tween would not land on its end value.
    if (t <= 0 || t >= 1) return t;
    const float s = kElasticPeriod / 4;
    return std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / kElasticPeriod) + 1;
}

// Indexed by the enum's value, so a new ease goes in at the same place in both lists. One name too
// few would still compile and leave a blank entry at the end.
constexpr std::array<std::string_view, std::size_t(Ease::Count)> kNames = {
    "Unset",        "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",
    "InOutQuad",    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart",
    "InQuint",      "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",
    "OutCirc",      "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic",
    "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce"};

// One definition of the curves for both the single and the batch entry, so a
// value eased either way is the same to the bit.
[[gnu::always_inline]] inline float Curve(Ease ease, float t) {
    // The same as std::clamp (NaN and -0 included) without branches, so that
    // a batch of the simple curves vectorises.
    t = std::min(std::max(t, 0.f), 1.f);
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear:
        case Ease::Count:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The second half is the first turned around, and the factor makes them meet at 0.5: 2
            // * 0.5² = 0.5. The cubic, quartic and quintic forms need 4, 8 and 16 for the same
            // reason.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            const float u = 1 - t;
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = 1 - t;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            const float u = 1 - t;
            return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = 1 - t;
            return 1 - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            const float u = 1 - t;
            return t < 0.5f ? 16 * t * t * t * t * t : 1 - 16 * u * u * u * u * u;
        }
        case Ease::InExpo:
            // 2^-10 is about 0.001, not 0, so the start is pinned; OutExpo pins its end likewise.
            return t <= 0 ? 0 : std::pow(2.f, 10 * (t - 1));
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0 || t >= 1) return t;
            return t < 0.5f ? 0.5f * std::pow(2.f, 20 * t - 10) : 1 - 0.5f * std::pow(2.f, -20 * t + 10);
        case Ease::InCirc:
            // The clamp above keeps t * t at 1 or less, so the root never gets a negative number.
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t))
                            : 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2 * t;
                return 0.5f * u * u * ((kBackInOut + 1) * u - kBackInOut);
            }
            const float u = 2 * t - 2;
            return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
        }
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return OutElastic(t);
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * InElastic(2 * t) : 0.5f * OutElastic(2 * t - 1) + 0.5f;
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    // Reached only by values outside the enum, which pass through linearly.
    return t;
}

// The ease is fixed per instance, so the loop carries no switch and the simple
// curves vectorise.
template <Ease kEase>
void EaseRun(float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) values[i] = Curve(kEase, values[i]);
}

template <std::size_t... kIndex>
constexpr auto MakeRunTable(std::index_sequence<kIndex...>) {
    // Entry n is the loop for Ease(n), so a new ease gets its entry without any change here.
    return std::array<void (*)(float*, std::size_t), sizeof...(kIndex)>{&EaseRun<Ease(kIndex)>...};
}

// Count is the last entry: an unknown ease eases linearly, as in EaseValue.
constexpr auto kRuns = MakeRunTable(std::make_index_sequence<std::size_t(Ease::Count) + 1>());

}  // namespace

float EaseValue(Ease ease, float t) { return Curve(ease, t); }

void EaseValues(Ease ease, float* values, std::size_t count) {
    // The cap sends values above Count to the last entry instead of past the end of the table.
    kRuns[std::min(std::size_t(ease), std::size_t(Ease::Count))](values, count);
}

std::string_view EaseName(Ease ease) { return ease < Ease::Count ? kNames[std::size_t(ease)] : "Unknown"; }

// The match is exact, case included. "Unknown", which EaseName gives for Count, is not in the
// table and so comes back as Count.
Ease EaseFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return Ease(i);
    return Ease::Count;
}

}  // namespace engine
