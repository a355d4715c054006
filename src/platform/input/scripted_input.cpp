/*
 * Keeps one keyframe list per pointer, sorted by time, and a list of key holds, and answers Sample
 * from them. The public calls that script a pointer all end in Add. Sample takes the latest
 * keyframe due and, for a held pointer, blends towards the next. It also discards old keyframes,
 * so sampled time should run forwards.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kFrame = 1.0 / 60;
}

void ScriptedInput::Add(int pointer, Keyframe keyframe) {
    auto& timeline = timelines_[pointer];
    // Inserts after keyframes of equal time, so of two at the same moment the one added later
    // takes effect.
    auto at = std::upper_bound(timeline.begin(), timeline.end(), keyframe.time,
                               [](double time, const Keyframe& k) { return time < k.time; });
    timeline.insert(at, keyframe);
}

glm::vec2 ScriptedInput::PositionAt(int pointer, double time) const {
    const auto& timeline = timelines_[pointer];
    // No blending here: the result is the position of the last keyframe at or before the time, or
    // (0, 0) if there is none.
    glm::vec2 position{0};
    for (const Keyframe& k : timeline) {
        if (k.time > time) break;
        position = k.position;
    }
    return position;
}

void ScriptedInput::Press(double time, glm::vec2 position, int pointer) {
    Add(pointer, {time, true, false, position});
}
void ScriptedInput::MoveTo(double time, glm::vec2 position, int pointer) {
    Add(pointer, {time, true, false, position});
}
void ScriptedInput::Release(double time, int pointer) {
    // The position is looked up now, so the presses and moves before this time have to be added
    // first.
    Add(pointer, {time, false, false, PositionAt(pointer, time)});
}
void ScriptedInput::Cancel(double time, int pointer) {
    Add(pointer, {time, false, true, PositionAt(pointer, time)});
}

void ScriptedInput::Set(double time, const RawInput::Pointer& state, int pointer) {
    Add(pointer, {time, state.down, state.canceled, state.position, true});
}

void ScriptedInput::Tap(double time, glm::vec2 position, double holdSeconds, int pointer) {
    Press(time, position, pointer);
    Release(time + holdSeconds, pointer);
}

void ScriptedInput::Drag(double time, glm::vec2 from, glm::vec2 to, double duration, int pointer) {
    Press(time, from, pointer);
    MoveTo(time + duration, to, pointer);
    // The extra frame leaves time for the end point to be sampled while still held. A drag at 1.0
    // lasting 0.5 has keyframes at 1.0, 1.5 and about 1.517.
    Release(time + duration + kFrame, pointer);
}

void ScriptedInput::HoldKey(Key key, double start, double end) { keyHolds_.push_back({key, start, end}); }

double ScriptedInput::LastKeyframeTime(int pointer) const {
    const auto& timeline = timelines_[pointer];
    return timeline.empty() ? 0 : timeline.back().time;
}

void ScriptedInput::Clear() {
    for (auto& timeline : timelines_) timeline.clear();
    keyHolds_.clear();
}

void ScriptedInput::Sample(double realTime, RawInput& state) {
    // Frame times carry rounding: an event is due once within a microsecond.
    const double time = realTime + 1e-6;
    for (int p = 0; p < RawInput::kPointers; ++p) {
        auto& timeline = timelines_[p];
        // Keyframes long past are dropped, keeping the latest as the current state.
        auto current = std::upper_bound(timeline.begin(), timeline.end(), time,
                                        [](double t, const Keyframe& k) { return t < k.time; });
        // No keyframe is due yet, so the pointer keeps the state passed in.
        if (current == timeline.begin()) continue;
        const Keyframe& last = *(current - 1);
        RawInput::Pointer& out = state.pointers[std::size_t(p)];
        out.down = last.down;
        out.canceled = last.canceled;
        out.position = last.position;
        if (last.down && current != timeline.end() && current->down && !current->jump) {
            const double span = current->time - last.time;
            // Between keyframes at 2.0 and 2.5, a sample at 2.25 gives t = 0.5, the midpoint.
            const float t = span > 0 ? float((time - last.time) / span) : 1.0f;
            out.position = glm::mix(last.position, current->position, std::clamp(t, 0.0f, 1.0f));
        }
        // Counts the keyframes before the current one. With 66 due it is 65, so 65 are erased and
        // the current one becomes the first. Erasing in batches avoids shifting the list every
        // frame, and it comes last because it invalidates `last` and `current`.
        const std::ptrdiff_t stale = (current - timeline.begin()) - 1;
        if (stale > 64) timeline.erase(timeline.begin(), timeline.begin() + stale);
    }
    // The start is included and the end is not.
    for (const KeyHold& hold : keyHolds_)
        if (time >= hold.start && time < hold.end) state.keys.set(std::size_t(hold.key));
}

}  // namespace engine
