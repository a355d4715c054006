/*
 * Runs the tweens of a world from a pool of slots, kept as parallel arrays that share one index.
 * Making a tween fills a slot without reading the target; CaptureStart does that at the first step
 * after any delay. Update walks the pool for one phase, advances clocks and writes values, in
 * batches for started float references and through Apply for the rest. Tweens at their end are
 * only noted in completed_, and FinishCompleted frees them and calls back. A change of phase,
 * clock choice, pause or target needs RefreshGate, since Update goes by gate_.
 */
#include "platform/tween/tween_engine.h"

#include <fmt/format.h>
#include <array>
#include <cmath>

#include "platform/log/log.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {

namespace {

constexpr float kInstant = 1e30f;  // inverse duration of a zero-length tween: done at its first step
// Frame times summed in floats fall a hair short of the duration (120 × 1/60 s
// gives 1.9999995 s); a tween that close to its end is at its end.
constexpr float kEndTolerance = 1e-5f;
constexpr std::size_t kBatch = 256;  // float tweens eased together: a few KB of stack

// The vector keeps w last while glm's quaternion constructor takes it first, so these two have to
// stay a matching pair.
glm::vec4 AsVec4(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat AsQuat(glm::vec4 v) { return glm::quat(v.w, v.x, v.y, v.z); }

// Height above the straight line of a run of `jumps` equal parabolic arcs, at progress `p`.
float ArcHeight(float height, int jumps, float p) {
    // Both ends lie on the line itself. In between, height 2 with 2 jumps at p = 0.25 gives along
    // = 0.5, s = 0.5 and 4 * 2 * 0.25 = 2, the top of the first arc.
    if (p <= 0 || p >= 1) return 0;
    const float along = p * float(jumps);
    const float s = along - std::floor(along);
    return 4 * height * s * (1 - s);
}

// A throwing callback is logged and goes no further, so it does not cut short the loop over the
// other completed tweens.
void CallGuarded(const std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Exception(e.what(), "tween on-complete");
    } catch (...) {
        Log::Exception("unknown exception", "tween on-complete");
    }
}

}  // namespace

// Made on first use; later calls for the same world find the system already there.
TweenEngine& TweenEngine::Of(World& world) {
    if (auto* engine = world.GetSystem<TweenEngine>()) return *engine;
    return world.AddSystem<TweenEngine>(world);
}

// Up to `capacity` tweens at once fit without growing these arrays. Only cold_ gets its records
// here, so the size of the pool is hot_.size(), not cold_.size().
TweenEngine::TweenEngine(World& world, std::size_t capacity) : world_(world) {
    gate_.reserve(capacity);
    clock_.reserve(capacity);
    invDuration_.reserve(capacity);
    from_.reserve(capacity);
    to_.reserve(capacity);
    out_.reserve(capacity);
    ease_.reserve(capacity);
    target_.reserve(capacity);
    hot_.reserve(capacity);
    free_.reserve(capacity);
    completed_.reserve(capacity);
    cold_.resize(capacity);  // a deque grows block by block: make the records now, not mid-level
}

// ---------------------------------------------------------------- making

std::uint32_t TweenEngine::Make(Kind kind, const Object* target, float duration) {
    std::uint32_t slot;
    // The slot freed last is reused first. Only when none is free does the pool grow, and then all
    // arrays grow together, so that one index fits them all.
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = std::uint32_t(hot_.size());
        gate_.emplace_back();
        clock_.emplace_back();
        invDuration_.emplace_back();
        from_.emplace_back();
        to_.emplace_back();
        out_.emplace_back();
        ease_.emplace_back();
        target_.emplace_back();
        hot_.emplace_back();
        if (cold_.size() < hot_.size()) cold_.emplace_back();
        // Keep the side lists as large as the pool, so ending tweens never allocates.
        free_.reserve(hot_.capacity());
        completed_.reserve(hot_.capacity());
    }
    Hot& h = hot_[slot];
    h = Hot{};
    h.kind = kind;
    h.phase = defaultUpdatePhase;
    // A tween made during a pass carries that pass's number, by which the pass leaves it alone; 0
    // stands for one made outside a pass.
    h.birth = updating_ ? epoch_ : 0;
    h.flags = kAlive;
    clock_[slot] = 0;
    // Kept inverted so that a step multiplies instead of dividing. A zero or negative duration
    // takes kInstant: a step of 0.016 s then gives a share of 1.6e28, far past the end.
    invDuration_[slot] = duration > 0 ? 1 / duration : kInstant;
    from_[slot] = 0;
    to_[slot] = 1;
    out_[slot] = nullptr;
    ease_[slot] = defaultEase == Ease::Unset ? Ease::Linear : defaultEase;
    target_[slot] = ObjectId{};
    if (target) {
        h.flags |= kHasTarget;
        target_[slot] = target->id();
    }
    // Has to come after target_ is set, since the gate also records whether the left neighbour has
    // the same target. The new tween is not started yet, so even a float reference begins on the
    // general path.
    RefreshGate(slot);
    if (slot + 1 < gate_.size()) RefreshGate(slot + 1);  // its neighbour's target changed
    // `from` and `to` still hold what the slot's last tween left: the maker must set `to`, and
    // CaptureStart sets `from` before Apply reads them.
    Cold& c = cold_[slot];
    c.height = 0;
    c.jumps = 1;
    c.onComplete = nullptr;
    c.setter = nullptr;
    ++active_;
    return slot;
}

// Shared by the kinds whose end fits in a vec4, with unused components at 0. The start is left
// open, so a delayed tween begins from wherever its target is by then.
Tween TweenEngine::MakeVector(Kind kind, const Object& target, glm::vec4 to, float duration) {
    const std::uint32_t slot = Make(kind, &target, duration);
    cold_[slot].to = to;
    return HandleOf(slot);
}

Tween TweenEngine::Move(Transform& target, glm::vec3 position, float duration) {
    return MakeVector(Kind::Position, target, glm::vec4(position, 0), duration);
}
Tween TweenEngine::LocalMove(Transform& target, glm::vec3 localPosition, float duration) {
    return MakeVector(Kind::LocalPosition, target, glm::vec4(localPosition, 0), duration);
}
Tween TweenEngine::Rotate(Transform& target, glm::quat rotation, float duration) {
    return MakeVector(Kind::Rotation, target, AsVec4(glm::normalize(rotation)), duration);
}
// Only the final orientation survives the conversion, not the number of turns: 270 degrees about
// one axis from rest is reached by turning 90 degrees the other way.
Tween TweenEngine::Rotate(Transform& target, glm::vec3 eulerDegrees, float duration) {
    return Rotate(target, EulerRotation(eulerDegrees), duration);
}
Tween TweenEngine::LocalRotate(Transform& target, glm::quat localRotation, float duration) {
    return MakeVector(Kind::LocalRotation, target, AsVec4(glm::normalize(localRotation)), duration);
}
Tween TweenEngine::LocalRotate(Transform& target, glm::vec3 localEulerDegrees, float duration) {
    return LocalRotate(target, EulerRotation(localEulerDegrees), duration);
}
Tween TweenEngine::Scale(Transform& target, glm::vec3 localScale, float duration) {
    return MakeVector(Kind::LocalScale, target, glm::vec4(localScale, 0), duration);
}
Tween TweenEngine::Jump(Transform& target, glm::vec3 position, float height, int jumps, float duration) {
    const std::uint32_t slot = Make(Kind::Jump, &target, duration);
    cold_[slot].to = glm::vec4(position, 0);
    cold_[slot].height = height;
    // With 0 jumps ArcHeight would return 0 all the way, so at least one arc is kept.
    cold_[slot].jumps = jumps < 1 ? 1 : jumps;
    return HandleOf(slot);
}
Tween TweenEngine::LocalJump(Transform& target, glm::vec3 localPosition, float height, int jumps,
                             float duration) {
    const std::uint32_t slot = Make(Kind::LocalJump, &target, duration);
    cold_[slot].to = glm::vec4(localPosition, 0);
    cold_[slot].height = height;
    cold_[slot].jumps = jumps < 1 ? 1 : jumps;
    return HandleOf(slot);
}
Tween TweenEngine::Fade(Graphic& target, float alpha, float duration) {
    return MakeVector(Kind::GraphicAlpha, target, glm::vec4(alpha, 0, 0, 0), duration);
}
Tween TweenEngine::Fade(CanvasGroup& target, float alpha, float duration) {
    return MakeVector(Kind::GroupAlpha, target, glm::vec4(alpha, 0, 0, 0), duration);
}
Tween TweenEngine::AnchorPos(RectTransform& target, glm::vec2 anchoredPosition, float duration) {
    return MakeVector(Kind::AnchorPos, target, glm::vec4(anchoredPosition, 0, 0), duration);
}

// The owner may be null; the tween then has no target to outlive and runs until it ends or is
// killed. The start is given here, so CaptureStart reads nothing for this kind.
Tween TweenEngine::Float(float from, float to, float duration, std::function<void(float)> setter,
                         const Object* owner) {
    const std::uint32_t slot = Make(Kind::FloatSetter, owner, duration);
    from_[slot] = from;
    to_[slot] = to;
    hot_[slot].flags |= kExplicitFrom;
    cold_[slot].setter = std::move(setter);
    return HandleOf(slot);
}

// The engine keeps the address of `value` and checks only that the owner still exists. The float
// must therefore live as long as the owner and stay in place; an element of a vector that may
// reallocate does not qualify.
Tween TweenEngine::Float(float& value, float to, float duration, const Object& owner) {
    const std::uint32_t slot = Make(Kind::FloatRef, &owner, duration);
    out_[slot] = &value;
    to_[slot] = to;
    return HandleOf(slot);
}

// ---------------------------------------------------------------- settings

void TweenEngine::SetEase(std::uint32_t slot, Ease ease) {
    // Unset is replaced by the default at this moment and never stored, so changing the default
    // later leaves this tween as it is.
    ease_[slot] = ease == Ease::Unset ? (defaultEase == Ease::Unset ? Ease::Linear : defaultEase) : ease;
}
void TweenEngine::SetDelay(std::uint32_t slot, float seconds) {
    // A negative delay counts as none. A tween 0.5 s into its run that gets a delay of 2 goes to a
    // clock of 0.5 + 0 - 2 = -1.5, so it holds still for another 1.5 s.
    const float delay = seconds > 0 ? seconds : 0;
    // The clock counts from the end of the delay; the time advanced stays as it was.
    clock_[slot] += hot_[slot].delay - delay;
    hot_[slot].delay = delay;
}
void TweenEngine::SetOnComplete(std::uint32_t slot, std::function<void()> callback) {
    cold_[slot].onComplete = std::move(callback);
}
void TweenEngine::SetPhase(std::uint32_t slot, UpdatePhase phase) {
    hot_[slot].phase = phase;
    RefreshGate(slot);
}
void TweenEngine::SetRealTime(std::uint32_t slot, bool realTime) {
    if (realTime)
        hot_[slot].flags |= kRealTime;
    else
        hot_[slot].flags &= std::uint8_t(~kRealTime);
    RefreshGate(slot);
}
// A paused slot gets the skip gate, so its clock stands still, during a delay too, and Play goes
// on from the same point.
void TweenEngine::SetPaused(std::uint32_t slot, bool paused) {
    if (paused)
        hot_[slot].flags |= kPaused;
    else
        hot_[slot].flags &= std::uint8_t(~kPaused);
    RefreshGate(slot);
}

// Packs what Update needs to choose a path into one byte. Float references are batched only once
// started, because the batch reads from_ without capturing it. Phase and clock are part of the
// number: Late (1) by real time gives kGateFloat + 2 * 1 + 1.
void TweenEngine::RefreshGate(std::uint32_t slot) {
    const Hot& h = hot_[slot];
    std::uint8_t gate = kGateGeneral;
    if ((h.flags & (kAlive | kPaused)) != kAlive)
        gate = kGateSkip;
    else if (h.kind == Kind::FloatRef && (h.flags & kStarted) && (h.flags & kHasTarget))
        gate = std::uint8_t(kGateFloat + 2 * unsigned(h.phase) + ((h.flags & kRealTime) ? 1 : 0));
    // Compares with the left neighbour, so whoever changes target_[slot] must refresh slot + 1 as
    // well.
    if (slot > 0 && target_[slot] == target_[slot - 1]) gate |= kSameTarget;
    gate_[slot] = gate;
}

// ---------------------------------------------------------------- ending

void TweenEngine::Free(std::uint32_t slot) {
    hot_[slot].flags = 0;
    RefreshGate(slot);
    Cold& c = cold_[slot];
    // A wrapped counter goes on at 1, because 0 is the generation a default Tween holds.
    if (++c.generation == 0) c.generation = 1;
    c.onComplete = nullptr;
    c.setter = nullptr;
    free_.push_back(slot);
    --active_;
}

void TweenEngine::KillSlot(std::uint32_t slot, bool complete) {
    Hot& h = hot_[slot];
    if (!(h.flags & kAlive)) return;
    // Completing needs a target to write to; if it is gone, the tween is freed without a final
    // value or a callback.
    if (!complete || ((h.flags & kHasTarget) && !Object::Resolve(target_[slot]))) {
        Free(slot);
        return;
    }
    // Completed during its delay, the tween has no start value yet, and Apply mixes from it.
    if (!(h.flags & kStarted)) CaptureStart(slot);
    Apply(slot, EaseValue(ease_[slot], 1), 1);
    // Moved out first because Free clears the record, and called last so that the callback finds
    // this tween already ended.
    std::function<void()> callback = std::move(cold_[slot].onComplete);
    Free(slot);
    if (callback) CallGuarded(callback);
}

int TweenEngine::Kill(const Object& target, bool complete) {
    int count = 0;
    const ObjectId id = target.id();
    // Completing may start new tweens: walk by index; new ones are not this target's old ones.
    const std::size_t size = hot_.size();
    for (std::size_t i = 0; i < size; ++i) {
        if ((hot_[i].flags & kAlive) && target_[i] == id) {
            KillSlot(std::uint32_t(i), complete);
            ++count;
        }
    }
    return count;
}

// The count takes in the target's tweens that were paused already.
int TweenEngine::Pause(const Object& target) {
    int count = 0;
    for (std::uint32_t i = 0; i < hot_.size(); ++i)
        if ((hot_[i].flags & kAlive) && target_[i] == target.id()) {
            SetPaused(i, true);
            ++count;
        }
    return count;
}

int TweenEngine::Play(const Object& target) {
    int count = 0;
    for (std::uint32_t i = 0; i < hot_.size(); ++i)
        if ((hot_[i].flags & kAlive) && target_[i] == target.id()) {
            SetPaused(i, false);
            ++count;
        }
    return count;
}

// No end values are written and no callbacks run. The arrays keep their size, and the slots go to
// the free list for reuse.
void TweenEngine::KillAll() {
    for (std::size_t i = 0; i < hot_.size(); ++i)
        if (hot_[i].flags & kAlive) Free(std::uint32_t(i));
}

// Paused and delayed tweens count too, as they still hold their slots.
int TweenEngine::ActiveCount(const Object& target) const {
    int count = 0;
    for (std::size_t i = 0; i < hot_.size(); ++i)
        count += (hot_[i].flags & kAlive) && target_[i] == target.id() ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------- stepping

void TweenEngine::CaptureStart(std::uint32_t slot) {
    Hot& h = hot_[slot];
    Cold& c = cold_[slot];
    h.flags |= kStarted;
    // From the next pass on, this moves a float reference with a target to the batched path.
    RefreshGate(slot);
    Object* target = Object::Resolve(target_[slot]);
    switch (h.kind) {
        case Kind::FloatRef:
            if (!(h.flags & kExplicitFrom)) from_[slot] = *out_[slot];
            break;
        case Kind::FloatSetter:
            break;
        case Kind::Position:
        case Kind::Jump:
            c.from = glm::vec4(static_cast<Transform*>(target)->position(), 0);
            break;
        case Kind::LocalPosition:
        case Kind::LocalJump:
            c.from = glm::vec4(static_cast<Transform*>(target)->localPosition(), 0);
            break;
        case Kind::Rotation:
            c.from = AsVec4(static_cast<Transform*>(target)->rotation());
            break;
        case Kind::LocalRotation:
            c.from = AsVec4(static_cast<Transform*>(target)->localRotation());
            break;
        case Kind::LocalScale:
            c.from = glm::vec4(static_cast<Transform*>(target)->localScale(), 0);
            break;
        case Kind::GraphicAlpha:
            c.from.x = static_cast<Graphic*>(target)->alpha();
            break;
        case Kind::GroupAlpha:
            c.from.x = static_cast<CanvasGroup*>(target)->alpha;
            break;
        case Kind::AnchorPos:
            c.from = glm::vec4(static_cast<RectTransform*>(target)->anchoredPosition, 0, 0);
            break;
    }
}

// Writes one step to the target. `eased` drives the value and may leave 0..1 on back and elastic
// curves; `progress` is the plain share of time and shapes only the arcs of a jump. As in
// CaptureStart, the caller has checked the target.
void TweenEngine::Apply(std::uint32_t slot, float eased, float progress) {
    Hot& h = hot_[slot];
    if (h.kind == Kind::FloatRef) {
        *out_[slot] = from_[slot] + (to_[slot] - from_[slot]) * eased;
        return;
    }
    const Cold& c = cold_[slot];
    Object* target = Object::Resolve(target_[slot]);
    // Not clamped, so overshoot carries through: from 0 to 10 at 1.1 gives 11. The alpha kinds
    // fill and read only x.
    const glm::vec4 mixed = c.from + (c.to - c.from) * eased;
    switch (h.kind) {
        case Kind::FloatRef:
            break;
        case Kind::FloatSetter: {
            // Cold records never move, so the setter may start tweens while it runs.
            const float value = from_[slot] + (to_[slot] - from_[slot]) * eased;
            if (c.setter) c.setter(value);
            break;
        }
        case Kind::Position:
            static_cast<Transform*>(target)->SetPosition(glm::vec3(mixed));
            break;
        case Kind::LocalPosition:
            static_cast<Transform*>(target)->SetLocalPosition(glm::vec3(mixed));
            break;
        case Kind::Rotation:
            // Rotations ignore `mixed`: slerp turns at an even rate along the shorter way, which
            // mixing the components would not do.
            static_cast<Transform*>(target)->SetRotation(
                glm::normalize(glm::slerp(AsQuat(c.from), AsQuat(c.to), eased)));
            break;
        case Kind::LocalRotation:
            static_cast<Transform*>(target)->SetLocalRotation(
                glm::normalize(glm::slerp(AsQuat(c.from), AsQuat(c.to), eased)));
            break;
        case Kind::LocalScale:
            static_cast<Transform*>(target)->SetLocalScale(glm::vec3(mixed));
            break;
        case Kind::Jump:
        case Kind::LocalJump: {
            glm::vec3 position(mixed);
            // The arc is added on top of the eased line, so the ease does not bend its timing.
            position.y += ArcHeight(c.height, c.jumps, progress);
            auto* transform = static_cast<Transform*>(target);
            if (h.kind == Kind::Jump)
                transform->SetPosition(position);
            else
                transform->SetLocalPosition(position);
            break;
        }
        case Kind::GraphicAlpha:
            static_cast<Graphic*>(target)->SetAlpha(mixed.x);
            break;
        case Kind::GroupAlpha:
            static_cast<CanvasGroup*>(target)->alpha = mixed.x;
            break;
        case Kind::AnchorPos:
            static_cast<RectTransform*>(target)->anchoredPosition = glm::vec2(mixed);
            break;
    }
}

// Steps the tweens of one phase in pool order, `dt` for those on game time and `realDt` for those
// on real time. If two tweens write the same value, the one in the higher slot wins.
void TweenEngine::Update(UpdatePhase phase, float dt, float realDt) {
    const std::uint32_t pass = ++epoch_;
    updating_ = true;
    completed_.clear();
    ObjectId lastTarget;
    bool lastTargetAlive = false;
    // Objects are freed only at the end of a frame, never during a pass, so the
    // answer for one target holds for the whole pass; tweens of one owner lie
    // together, so this saves most lookups.
    auto targetAlive = [&](std::size_t slot) {
        if (!(target_[slot] == lastTarget)) {
            lastTarget = target_[slot];
            lastTargetAlive = Object::Resolve(lastTarget) != nullptr;
        }
        return lastTargetAlive;
    };
    // Running float-in-place tweens come in stretches of neighbouring slots.
    // Their progress is gathered a batch at a time, eased with one call per run
    // of equal eases rather than one call per tween, then written. Any other
    // kind ends the stretch first, so every value is still written in pool order.
    std::array<float, kBatch> batch;
    // batch[k] belongs to slot batchBegin + k. Whatever breaks the row of neighbouring slots has
    // to flush first and then move batchBegin.
    std::size_t batchBegin = 0, pending = 0;
    auto flush = [&] {
        const Ease* eases = ease_.data() + batchBegin;
        for (std::size_t start = 0; start < pending;) {
            std::size_t end = start + 1;
            while (end < pending && eases[end] == eases[start]) ++end;
            EaseValues(eases[start], batch.data() + start, end - start);
            start = end;
        }
        float* const* out = out_.data() + batchBegin;
        const float* from = from_.data() + batchBegin;
        const float* to = to_.data() + batchBegin;
        // The same formula as in Apply, so a float reference goes on smoothly from its first step,
        // which took the general path.
        for (std::size_t k = 0; k < pending; ++k) *out[k] = from[k] + (to[k] - from[k]) * batch[k];
        pending = 0;
    };
    // Must follow the numbering in RefreshGate: game time first, real time one above it.
    const std::uint8_t gameGate = std::uint8_t(kGateFloat + 2 * unsigned(phase));
    const std::uint8_t realGate = gameGate + 1;
    // By index: a setter may start tweens and grow the pool, so the arrays are
    // read afresh after each general tween. Tweens born in this pass carry its
    // epoch and wait.
    for (std::size_t i = 0; i < gate_.size(); ++i) {
        const std::uint8_t kind = gate_[i] & kGateKind;
        if (kind == gameGate || kind == realGate) {
            // A stretch of float tweens of one clock, the arrays held in locals:
            // nothing in it makes a tween.
            const std::uint8_t* gates = gate_.data();
            float* clocks = clock_.data();
            const float* invDurations = invDuration_.data();
            const std::size_t count = gate_.size();
            const float step = kind == realGate ? realDt : dt;
            const std::size_t first = i;
            batchBegin = i;
            // No birth check is needed here: a float gate means the tween has started, and one
            // born in this pass has not.
            for (; i < count; ++i) {
                const std::uint8_t gate = gates[i];
                if ((gate & kGateKind) != kind) break;
                // The first slot of a stretch is looked up even with the same-target bit set,
                // because the slot before it may not have been looked up in this pass.
                if (i == first || !(gate & kSameTarget)) {
                    lastTarget = target_[i];
                    lastTargetAlive = Object::Resolve(lastTarget) != nullptr;
                }
                const float run = clocks[i] += step;
                // For a full batch the slot itself is fine and goes on as the first of the next
                // one. With 300 running slots from 0, slot 256 flushes 0 to 255, and the last 44
                // are written after the loop.
                if (!lastTargetAlive || run < 0 || pending == kBatch) {
                    // The batch covers neighbouring slots only: end it here.
                    flush();
                    batchBegin = i;
                    if (!lastTargetAlive) {
                        // Freeing turns the gate to skip but moves no array, so the pointers held
                        // above stay valid.
                        Free(std::uint32_t(i));  // its target is gone: dropped untouched
                        batchBegin = i + 1;
                        continue;
                    }
                    if (run < 0) {  // a delay set after the start
                        batchBegin = i + 1;
                        continue;
                    }
                }
                const float share = run * invDurations[i];
                const bool done = share >= 1 - kEndTolerance;
                // The end is set to exactly 1, so the tolerance never leaves a value just short of
                // its target.
                batch[pending++] = done ? 1.f : share;
                if (done) completed_.push_back(std::uint32_t(i));
            }
            flush();
            // The first slot always belongs to the stretch, so i is at least 1 here and cannot
            // wrap below 0.
            --i;  // the slot that ended the stretch is looked at afresh
            continue;
        }
        const std::uint8_t gate = gate_[i] & kGateKind;
        // Passes over free and paused slots, and over float tweens of other phases.
        if (gate != kGateGeneral) continue;
        Hot& h = hot_[i];
        if (h.phase != phase || h.birth == pass) continue;
        // A tween whose target is gone ends without a callback.
        if ((h.flags & kHasTarget) && !targetAlive(i)) {
            Free(std::uint32_t(i));
            continue;
        }
        // Time left over from a delay counts towards the run: a clock at -0.01 stepped by 0.016
        // starts 0.006 s in.
        const float run = clock_[i] += (h.flags & kRealTime) ? realDt : dt;
        if (run < 0) continue;
        if (!(h.flags & kStarted)) CaptureStart(std::uint32_t(i));
        const float share = run * invDuration_[i];
        // A 2 s tween at 1.9999995 s has a share of 0.99999975, above 0.99999, so it is done now
        // and not a frame later.
        const bool done = share >= 1 - kEndTolerance;
        const float progress = done ? 1.f : share;
        // `h` must not be used after this call, since a setter that starts a tween may grow hot_
        // and move it.
        Apply(std::uint32_t(i), EaseValue(ease_[i], progress), progress);
        if (done) completed_.push_back(std::uint32_t(i));
    }
    updating_ = false;
    FinishCompleted(pass);
}

void TweenEngine::FinishCompleted(std::uint32_t pass) {
    for (std::uint32_t slot : completed_) {
        Hot& h = hot_[slot];
        // Killed meanwhile, or its slot already reused by a tween of this pass.
        if (!(h.flags & kAlive) || h.birth == pass) continue;
        // Taken out before Free empties the record. The slot is free by the time the callback
        // runs, so a tween started there may take it over.
        std::function<void()> callback = std::move(cold_[slot].onComplete);
        Free(slot);
        if (callback) CallGuarded(callback);
    }
    completed_.clear();
}

void TweenEngine::AfterUpdate() {
    // With no tweens alive the pass is left out altogether; paused ones still count as alive.
    if (active_ > 0)
        Update(UpdatePhase::Normal, world_.time().deltaTime(), world_.time().unscaledDeltaTime());
}
void TweenEngine::LatePhase() {
    if (active_ > 0) Update(UpdatePhase::Late, world_.time().deltaTime(), world_.time().unscaledDeltaTime());
}
void TweenEngine::PhysicsStep(float dt) {
    // Both clocks get the fixed step, so in this phase the real-time setting makes no difference.
    if (active_ > 0) Update(UpdatePhase::Fixed, dt, dt);
}

}  // namespace engine
