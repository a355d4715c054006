#include "platform/tween/tween_engine.h"

#include <fmt/format.h>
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

glm::vec4 AsVec4(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat AsQuat(glm::vec4 v) { return glm::quat(v.w, v.x, v.y, v.z); }

// Height above the straight line of a run of `jumps` equal parabolic arcs, at progress `p`.
float ArcHeight(float height, int jumps, float p) {
    if (p <= 0 || p >= 1) return 0;
    const float along = p * float(jumps);
    const float s = along - std::floor(along);
    return 4 * height * s * (1 - s);
}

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

TweenEngine& TweenEngine::Of(World& world) {
    if (auto* engine = world.GetSystem<TweenEngine>()) return *engine;
    return world.AddSystem<TweenEngine>(world);
}

TweenEngine::TweenEngine(World& world, std::size_t capacity) : world_(world) {
    hot_.reserve(capacity);
    free_.reserve(capacity);
    completed_.reserve(capacity);
}

// ---------------------------------------------------------------- making

std::uint32_t TweenEngine::Make(Kind kind, const Object* target, float duration) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = std::uint32_t(hot_.size());
        hot_.emplace_back();
        cold_.emplace_back();
        // Keep the side lists as large as the pool, so ending tweens never allocates.
        free_.reserve(hot_.capacity());
        completed_.reserve(hot_.capacity());
    }
    Hot& h = hot_[slot];
    h = Hot{};
    h.kind = kind;
    h.ease = defaultEase == Ease::Unset ? Ease::Linear : defaultEase;
    h.phase = defaultUpdatePhase;
    h.invDuration = duration > 0 ? 1 / duration : kInstant;
    h.birth = updating_ ? epoch_ : 0;
    h.flags = kAlive;
    if (target) {
        h.flags |= kHasTarget;
        h.target = target->id();
    }
    Cold& c = cold_[slot];
    c.height = 0;
    c.jumps = 1;
    c.onComplete = nullptr;
    c.setter = nullptr;
    ++active_;
    return slot;
}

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

Tween TweenEngine::Float(float from, float to, float duration, std::function<void(float)> setter,
                         const Object* owner) {
    const std::uint32_t slot = Make(Kind::FloatSetter, owner, duration);
    hot_[slot].from = from;
    hot_[slot].to = to;
    hot_[slot].flags |= kExplicitFrom;
    cold_[slot].setter = std::move(setter);
    return HandleOf(slot);
}

Tween TweenEngine::Float(float& value, float to, float duration, const Object& owner) {
    const std::uint32_t slot = Make(Kind::FloatRef, &owner, duration);
    hot_[slot].out = &value;
    hot_[slot].to = to;
    return HandleOf(slot);
}

// ---------------------------------------------------------------- settings

void TweenEngine::SetEase(std::uint32_t slot, Ease ease) {
    hot_[slot].ease = ease == Ease::Unset ? (defaultEase == Ease::Unset ? Ease::Linear : defaultEase) : ease;
}
void TweenEngine::SetDelay(std::uint32_t slot, float seconds) {
    hot_[slot].delay = seconds > 0 ? seconds : 0;
}
void TweenEngine::SetOnComplete(std::uint32_t slot, std::function<void()> callback) {
    cold_[slot].onComplete = std::move(callback);
}
void TweenEngine::SetPhase(std::uint32_t slot, UpdatePhase phase) { hot_[slot].phase = phase; }
void TweenEngine::SetRealTime(std::uint32_t slot, bool realTime) {
    if (realTime)
        hot_[slot].flags |= kRealTime;
    else
        hot_[slot].flags &= std::uint8_t(~kRealTime);
}
void TweenEngine::SetPaused(std::uint32_t slot, bool paused) {
    if (paused)
        hot_[slot].flags |= kPaused;
    else
        hot_[slot].flags &= std::uint8_t(~kPaused);
}

// ---------------------------------------------------------------- ending

void TweenEngine::Free(std::uint32_t slot) {
    hot_[slot].flags = 0;
    Cold& c = cold_[slot];
    if (++c.generation == 0) c.generation = 1;
    c.onComplete = nullptr;
    c.setter = nullptr;
    free_.push_back(slot);
    --active_;
}

void TweenEngine::KillSlot(std::uint32_t slot, bool complete) {
    Hot& h = hot_[slot];
    if (!(h.flags & kAlive)) return;
    if (!complete || ((h.flags & kHasTarget) && !Object::Resolve(h.target))) {
        Free(slot);
        return;
    }
    if (!(h.flags & kStarted)) CaptureStart(slot);
    Apply(slot, EaseValue(h.ease, 1), 1);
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
        if ((hot_[i].flags & kAlive) && hot_[i].target == id) {
            KillSlot(std::uint32_t(i), complete);
            ++count;
        }
    }
    return count;
}

int TweenEngine::Pause(const Object& target) {
    int count = 0;
    for (auto& h : hot_)
        if ((h.flags & kAlive) && h.target == target.id()) h.flags |= kPaused, ++count;
    return count;
}

int TweenEngine::Play(const Object& target) {
    int count = 0;
    for (auto& h : hot_)
        if ((h.flags & kAlive) && h.target == target.id()) h.flags &= std::uint8_t(~kPaused), ++count;
    return count;
}

void TweenEngine::KillAll() {
    for (std::size_t i = 0; i < hot_.size(); ++i)
        if (hot_[i].flags & kAlive) Free(std::uint32_t(i));
}

int TweenEngine::ActiveCount(const Object& target) const {
    int count = 0;
    for (const auto& h : hot_) count += (h.flags & kAlive) && h.target == target.id() ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------- stepping

void TweenEngine::CaptureStart(std::uint32_t slot) {
    Hot& h = hot_[slot];
    Cold& c = cold_[slot];
    h.flags |= kStarted;
    Object* target = Object::Resolve(h.target);
    switch (h.kind) {
        case Kind::FloatRef:
            if (!(h.flags & kExplicitFrom)) h.from = *h.out;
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

void TweenEngine::Apply(std::uint32_t slot, float eased, float progress) {
    Hot& h = hot_[slot];
    if (h.kind == Kind::FloatRef) {
        *h.out = h.from + (h.to - h.from) * eased;
        return;
    }
    const Cold& c = cold_[slot];
    Object* target = Object::Resolve(h.target);
    const glm::vec4 mixed = c.from + (c.to - c.from) * eased;
    switch (h.kind) {
        case Kind::FloatRef:
            break;
        case Kind::FloatSetter: {
            // Cold records never move, so the setter may start tweens while it runs.
            const float value = h.from + (h.to - h.from) * eased;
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

void TweenEngine::Update(UpdatePhase phase, float dt, float realDt) {
    const std::uint32_t pass = ++epoch_;
    updating_ = true;
    completed_.clear();
    ObjectId lastTarget;
    bool lastTargetAlive = false;
    // By index, re-reading the record after each write: a setter may start
    // tweens and grow the pool. Tweens born in this pass carry its epoch and wait.
    for (std::size_t i = 0; i < hot_.size(); ++i) {
        Hot& h = hot_[i];
        if ((h.flags & (kAlive | kPaused)) != kAlive || h.phase != phase || h.birth == pass) continue;
        if (h.flags & kHasTarget) {
            // Objects are freed only at the end of a frame, never during a pass, so
            // the answer for one target holds for the whole pass; tweens of one
            // owner lie together, so this saves most lookups.
            if (!(h.target == lastTarget)) {
                lastTarget = h.target;
                lastTargetAlive = Object::Resolve(h.target) != nullptr;
            }
            if (!lastTargetAlive) {
                Free(std::uint32_t(i));  // its target is gone: dropped untouched
                continue;
            }
        }
        h.elapsed += (h.flags & kRealTime) ? realDt : dt;
        const float run = h.elapsed - h.delay;
        if (run < 0) continue;
        if (!(h.flags & kStarted)) CaptureStart(std::uint32_t(i));
        const bool done = run * h.invDuration >= 1 - kEndTolerance;
        const float progress = done ? 1.f : run * h.invDuration;
        const float eased = EaseValue(h.ease, progress);
        if (h.kind == Kind::FloatRef)
            *h.out = h.from + (h.to - h.from) * eased;
        else
            Apply(std::uint32_t(i), eased, progress);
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
        std::function<void()> callback = std::move(cold_[slot].onComplete);
        Free(slot);
        if (callback) CallGuarded(callback);
    }
    completed_.clear();
}

void TweenEngine::AfterUpdate() {
    if (active_ > 0)
        Update(UpdatePhase::Normal, world_.time().deltaTime(), world_.time().unscaledDeltaTime());
}
void TweenEngine::LatePhase() {
    if (active_ > 0) Update(UpdatePhase::Late, world_.time().deltaTime(), world_.time().unscaledDeltaTime());
}
void TweenEngine::PhysicsStep(float dt) {
    if (active_ > 0) Update(UpdatePhase::Fixed, dt, dt);
}

}  // namespace engine
