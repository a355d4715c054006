#pragma once
// A thrown star: pooled, it flies straight on the physics steps for two
// seconds, then goes back to its pool. Its collider carries a `Sword`, so it
// cuts whatever the sword cuts.

#include <vector>

#include "core/mono_cached.h"
#include "platform/physics/collider.h"
#include "platform/render/trail_renderer.h"

namespace game {

class Shuriken : public MonoCached {
    ENGINE_COMPONENT(Shuriken)
public:
    static constexpr float kFlightTime = 2.0f;  ///< seconds of game time in the air
    static constexpr int kMaxRollDegrees = 40;  ///< launch roll drawn from [0, 40) whole degrees

    float speed = 30.0f;                                      ///< units per second
    engine::Handle<engine::Collider> collider;                ///< enabled in flight only
    engine::Handle<engine::Collider> trigger;                 ///< enabled in flight only
    engine::Handle<engine::TrailRenderer> trailRenderer;      ///< shown in flight only
    std::vector<engine::Handle<engine::GameObject>> effects;  ///< optional effects by id
    bool isLaunched = false;                                  ///< in flight

    Shuriken() = default;
    /// A copy (a pool's new star) starts on the ground, whatever the original was doing.
    Shuriken(const Shuriken& other);

    /// Becomes a root object, faces `target` with a random roll and flies; back to the pool 2 s later.
    void Launch(glm::vec3 target);
    /// The effect object `id`, or null when there is none.
    engine::GameObject* GetEffect(int id) const;
    /// Moves along the forward axis by speed × step while launched.
    void CustomFixedUpdate() override;

private:
    engine::Routine ReturnAfterFlight();
    void SetFlying(bool flying);

    engine::RoutineHandle flight_;
};

}  // namespace game
