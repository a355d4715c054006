#pragma once
// A number that rolls up (or down) on screen: on every physics step the
// label shows the integer part of Lerp(from, to, elapsed / duration), the
// first step at once, until the whole duration has passed and the label shows
// `to`. The target is read at every step, so it may still change.

#include <algorithm>

#include "platform/routine/routine.h"
#include "platform/scene/handle.h"
#include "platform/time/clock.h"
#include "ui/fixed_text.h"

namespace game {

/// How a rolling number is written.
enum class RollFormat { Plain, Times };  ///< "120", "x120"

/// The integer part of Lerp(from, to, share), the share held within 0..1.
inline int RolledValue(int from, int to, float share) {
    share = std::clamp(share, 0.f, 1.f);
    return int(float(from) + float(to - from) * share);
}

/// Rolls `text` from `from` to `target()` over `duration` game seconds.
template <class Target>
engine::Routine RollNumber(engine::Handle<engine::Text> text, int from, Target target, float duration,
                           RollFormat format) {
    float t = 0;
    for (;;) {
        t += float(engine::Clock::fixedDeltaTime);
        engine::Text* label = text.Get();
        if (!label) co_return;
        const int shown = RolledValue(from, target(), t / duration);
        if (format == RollFormat::Times)
            WriteFixedText(*label, "x{0}", shown);
        else
            WriteFixedText(*label, "{0}", shown);
        if (t >= duration) co_return;
        co_await engine::WaitFixedStep();
    }
}

}  // namespace game
