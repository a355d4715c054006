#pragma once
// The tween engine of a world: moves, rotations, jumps, scales, fades and
// plain values towards a target over a duration.
//
// A tween reads its start value when it starts (after its delay) and writes
// its target's value every update. Its target is held by a checked handle: a
// tween whose target is destroyed is dropped without touching it and without
// its on-complete. Tween records live in a pool; once warm, making, updating
// and ending tweens allocates nothing (an on-complete callback is stored
// without allocation when it captures no more than two pointers).

#include <cstdint>
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/world_system.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace engine {

class World;
class Transform;
class Graphic;
class CanvasGroup;
class RectTransform;

class TweenEngine final : public WorldSystem {
public:
    /// Ease of tweens that name none; process-wide (the start-up scene sets it).
    static inline Ease defaultEase = Ease::Linear;
    /// Phase of tweens that name none; process-wide.
    static inline UpdatePhase defaultUpdatePhase = UpdatePhase::Late;

    /// The world's tween engine, added on first use (install it while setting up the world).
    static TweenEngine& Of(World& world);
    /// `capacity`: tween records made ready up front.
    explicit TweenEngine(World& world, std::size_t capacity = 1024);

    // Transforms. Rotations by Euler angles take the short way to the rotation they name.
    Tween Move(Transform& target, glm::vec3 position, float duration);
    Tween LocalMove(Transform& target, glm::vec3 localPosition, float duration);
    Tween Rotate(Transform& target, glm::quat rotation, float duration);
    Tween Rotate(Transform& target, glm::vec3 eulerDegrees, float duration);
    Tween LocalRotate(Transform& target, glm::quat localRotation, float duration);
    Tween LocalRotate(Transform& target, glm::vec3 localEulerDegrees, float duration);
    Tween Scale(Transform& target, glm::vec3 localScale, float duration);
    Tween Scale(Transform& target, float uniformScale, float duration) {
        return Scale(target, glm::vec3(uniformScale), duration);
    }
    /// Travels to `position` in `jumps` arcs, each `height` units above the straight line.
    Tween Jump(Transform& target, glm::vec3 position, float height, int jumps, float duration);
    Tween LocalJump(Transform& target, glm::vec3 localPosition, float height, int jumps, float duration);

    // User interface.
    Tween Fade(Graphic& target, float alpha, float duration);
    Tween Fade(CanvasGroup& target, float alpha, float duration);
    Tween AnchorPos(RectTransform& target, glm::vec2 anchoredPosition, float duration);

    /// A plain value from `from` to `to`, handed to `setter` each update. With an
    /// `owner`, the tween is dropped when the owner is destroyed (pass the
    /// component whose state the setter touches).
    Tween Float(float from, float to, float duration, std::function<void(float)> setter,
                const Object* owner = nullptr);
    /// A float written in place, from its value when the tween starts. `owner`
    /// must own `value`: the tween is dropped when it is destroyed.
    Tween Float(float& value, float to, float duration, const Object& owner);

    /// Kills every tween whose target (or owner) is `target`; returns how many.
    int Kill(const Object& target, bool complete = false);
    int Pause(const Object& target);
    int Play(const Object& target);
    void KillAll();
    int ActiveCount() const { return active_; }
    int ActiveCount(const Object& target) const;

    /// Advances the tweens of `phase` by `dt` game seconds (`realDt` for real-time ones).
    void Update(UpdatePhase phase, float dt, float realDt);

    void AfterUpdate() override;
    void LatePhase() override;
    void PhysicsStep(float dt) override;

    // Used by Tween handles.
    bool IsLive(std::uint32_t slot, std::uint32_t generation) const {
        return slot < hot_.size() && cold_[slot].generation == generation && (hot_[slot].flags & kAlive);
    }
    void SetEase(std::uint32_t slot, Ease ease);
    void SetDelay(std::uint32_t slot, float seconds);
    void SetOnComplete(std::uint32_t slot, std::function<void()> callback);
    void SetPhase(std::uint32_t slot, UpdatePhase phase);
    void SetRealTime(std::uint32_t slot, bool realTime);
    void SetPaused(std::uint32_t slot, bool paused);
    void KillSlot(std::uint32_t slot, bool complete);
    bool IsPaused(std::uint32_t slot) const { return hot_[slot].flags & kPaused; }
    float ElapsedOf(std::uint32_t slot) const { return clock_[slot] + hot_[slot].delay; }

private:
    enum class Kind : std::uint8_t {
        FloatRef,
        FloatSetter,
        Position,
        LocalPosition,
        Rotation,
        LocalRotation,
        LocalScale,
        Jump,
        LocalJump,
        GraphicAlpha,
        GroupAlpha,
        AnchorPos
    };
    enum Flags : std::uint8_t {
        kAlive = 1,
        kPaused = 2,
        kRealTime = 4,
        kStarted = 8,
        kHasTarget = 16,
        kExplicitFrom = 32
    };
    // How the next pass treats a slot, one byte per slot so the loop decides
    // without touching the rest: skipped (free or paused), the general path, or
    // a running float-in-place tween of a phase, by game or real time. The top
    // bit tells that the slot before has the same target, so a run of one
    // owner's tweens checks its owner once.
    enum Gate : std::uint8_t {
        kGateSkip = 0,
        kGateGeneral = 1,
        kGateFloat = 2,
        kGateKind = 127,
        kSameTarget = 128
    };
    // The rest of what the update loop reads on its general path.
    struct Hot {
        float delay = 0;
        std::uint32_t birth = 0;
        Kind kind = Kind::FloatRef;
        UpdatePhase phase = UpdatePhase::Late;
        std::uint8_t flags = 0;
    };
    // Read when a tween starts, ends or writes something other than a float.
    struct Cold {
        std::uint32_t generation = 1;
        glm::vec4 from{0}, to{0};  // positions, scales, alphas; quaternions as x, y, z, w
        float height = 0;
        int jumps = 1;
        std::function<void()> onComplete;
        std::function<void(float)> setter;
    };

    std::uint32_t Make(Kind kind, const Object* target, float duration);
    Tween MakeVector(Kind kind, const Object& target, glm::vec4 to, float duration);
    Tween HandleOf(std::uint32_t slot) { return Tween(this, slot, cold_[slot].generation); }
    void CaptureStart(std::uint32_t slot);
    void Apply(std::uint32_t slot, float eased, float progress);
    void Free(std::uint32_t slot);
    void FinishCompleted(std::uint32_t pass);
    void RefreshGate(std::uint32_t slot);

    World& world_;
    // Per slot, one array per field: the loop over running float tweens streams
    // only the bytes it uses (gate, clock, rate, ends, destination, ease, target).
    std::vector<std::uint8_t> gate_;
    std::vector<float> clock_;  // seconds since the delay ran out; negative while it runs
    std::vector<float> invDuration_;
    std::vector<float> from_, to_;  // plain values; 0 and 1 for the others (the eased share)
    std::vector<float*> out_;       // FloatRef only
    std::vector<Ease> ease_;
    std::vector<ObjectId> target_;  // checked every update: a destroyed target drops the tween
    std::vector<Hot> hot_;
    std::deque<Cold> cold_;  // stable addresses: a running setter may start tweens
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> completed_;  // reached their end in this pass
    std::uint32_t epoch_ = 1;               // tweens born during a pass wait for the next
    bool updating_ = false;
    int active_ = 0;
};

}  // namespace engine
