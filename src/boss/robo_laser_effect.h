#pragma once
// The looks of one robot laser: sparks and a glow while it charges, the beam
// while it fires. The sparks' sphere widens with the charge.

#include "platform/render/particle_effect.h"
#include "platform/scene/component.h"

namespace game {

class RoboLaserEffect : public engine::Component {
    ENGINE_COMPONENT(RoboLaserEffect)
public:
    static constexpr float kEmbersRadiusFrom = 0.5f;      ///< units: the sparks' sphere at no charge
    static constexpr float kEmbersRadiusTo = 3.0f;        ///< units: the sparks' sphere at full charge
    static constexpr float kEmbersRadiusShooting = 2.0f;  ///< units: the sparks' sphere while the beam is on

    engine::Handle<engine::ParticleEffect> chargeEmbers;  ///< the charging sparks (set in the template)
    engine::Handle<engine::ParticleEffect> chargeLight;   ///< the charging glow (set in the template)
    engine::Handle<engine::ParticleEffect> laser;         ///< the beam (set in the template)

    /// Sparks and glow shown.
    void StartCharge();
    /// The glow lives `full` seconds; the sparks' sphere grows from 0.5 to 3 units over [0, full], unclamped.
    void Charge(float currentChargeTime, float fullChargeTime);
    /// The beam shown; the sparks' sphere at 2 units.
    void Shoot();
    /// Sparks, glow and beam hidden.
    void DisableEffects();
};

}  // namespace game
