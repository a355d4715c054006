#pragma once
// The hit points of one robot laser. Anything that carries a sword (in the
// boss fight: a thrown star) blows it up with one touch of its trigger; it
// blows up once, leaves a pooled blast behind and its object goes.

#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace game {

class RoboLaserHealth : public engine::Component {
    ENGINE_COMPONENT(RoboLaserHealth)
public:
    static constexpr const char* kExplosionPool = "Explosion";

    float maxHealth = 100;       ///< starting hit points (set in the template)
    float currentHealth = 100;   ///< remaining hit points; `maxHealth` when created
    engine::Event<> OnExploded;  ///< raised once, when it blows up

    RoboLaserHealth() = default;
    /// A copy starts whole, with nobody listening.
    RoboLaserHealth(const RoboLaserHealth& other);

    bool AlreadyExploded() const { return alreadyExploded_; }

    /// Full hit points.
    void Awake() override;
    /// A collider carrying a `Sword` takes `maxHealth` off.
    void OnTriggerEnter(engine::Collider& other) override;
    /// Takes `damage` off; at 0 or below it blows up.
    void TakeDamage(float damage);
    /// Once only: raises `OnExploded`, leaves a blast and hides its object.
    void Explode();

private:
    bool alreadyExploded_ = false;
};

}  // namespace game
