#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; back
// and elastic curves overshoot on the way).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
    Unset,  ///< take the process-wide default when the tween is made
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

/// The eased value of progress `t` (clamped to 0..1 first); Unset eases linearly.
float EaseValue(Ease ease, float t);
/// Eases `count` progress values in place with one ease; each result equals EaseValue's.
void EaseValues(Ease ease, float* values, std::size_t count);
/// The ease's name as content writes it ("OutBack"), and back; Count when unknown.
std::string_view EaseName(Ease ease);
Ease EaseFromName(std::string_view name);

}  // namespace engine
