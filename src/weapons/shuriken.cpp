/*
 * Flies a thrown star and hands it back to its pool. `Launch` detaches and aims the star, switches
 * its colliders on and starts a timed routine. `CustomFixedUpdate` moves it while `isLaunched`
 * holds, until the routine clears the flag and returns the object.
 */
#include "weapons/shuriken.h"

#include "core/object_pooler.h"
#include "core/random.h"
#include "platform/scene/world.h"

namespace game {

Shuriken::Shuriken(const Shuriken& other)
    : MonoCached(other),
      speed(other.speed),
      collider(other.collider),
      trigger(other.trigger),
      trailRenderer(other.trailRenderer),
      effects(other.effects) {}

void Shuriken::Launch(glm::vec3 target) {
    transform().SetParent(nullptr, true);
    const glm::vec3 toTarget = target - transform().position();
    if (glm::length(toTarget) > 0) transform().SetRotation(engine::LookRotation(glm::normalize(toTarget)));
    // The roll turns the blade axis about the flight line and so varies the cutting plane.
    transform().Rotate(glm::vec3(0, 0, float(Random::Range(0, kMaxRollDegrees))));
    SetFlying(true);
    if (trailRenderer) trailRenderer->Clear();
    isLaunched = true;
    // A star launched again in mid-flight must drop its old timer, or that timer would end the new
    // flight early.
    if (flight_) StopRoutine(flight_);
    flight_ = StartRoutine(ReturnAfterFlight());
}

engine::GameObject* Shuriken::GetEffect(int id) const {
    if (id < 0 || id >= int(effects.size())) return nullptr;
    return effects[std::size_t(id)].Get();
}

void Shuriken::CustomFixedUpdate() {
    if (!isLaunched) return;
    // At the default 30 units per second, a step of 0.02 s moves the star 0.6 units.
    transform().Translate(transform().forward() * (world().time().deltaTime() * speed));
}

engine::Routine Shuriken::ReturnAfterFlight() {
    co_await engine::WaitSeconds(kFlightTime);
    isLaunched = false;
    SetFlying(false);
    if (trailRenderer) trailRenderer->Clear();
    flight_ = {};
    // The object's name serves as the pool key, so renaming a star changes the pool it is returned
    // to.
    if (ObjectPooler* pooler = ObjectPooler::Instance())
        pooler->ReturnObject(gameObject(), gameObject().name);
}

void Shuriken::SetFlying(bool flying) {
    if (collider) collider->SetEnabled(flying);
    if (trigger) trigger->SetEnabled(flying);
    if (trailRenderer) trailRenderer->SetEnabled(flying);
}

}  // namespace game
