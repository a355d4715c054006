/*
 * Switches the three particle effects of a laser through its phases: charging, firing and off.
 * Show does the switching and skips an effect that is not set, so a laser may lack some of them.
 */
#include "boss/robo_laser_effect.h"

#include "core/useful_methods.h"
#include "platform/scene/game_object.h"

namespace game {

namespace {

void Show(engine::ParticleEffect* effect, bool shown) {
    if (!effect) return;
    effect->gameObject().SetActive(shown);
    if (shown)
        effect->Play();
    else
        effect->Stop();
}

}  // namespace

void RoboLaserEffect::StartCharge() {
    Show(chargeEmbers.Get(), true);
    Show(chargeLight.Get(), true);
}

void RoboLaserEffect::Charge(float currentChargeTime, float fullChargeTime) {
    if (engine::ParticleEffect* glow = chargeLight.Get()) glow->startLifetime = fullChargeTime;
    // With a full charge of 2 s, 1 s of charge gives a radius of 1.75.
    if (engine::ParticleEffect* embers = chargeEmbers.Get())
        embers->shapeRadius =
            UsefulMethods::Remap(currentChargeTime, 0, fullChargeTime, kEmbersRadiusFrom, kEmbersRadiusTo);
}

// Sparks and glow stay on beside the beam; DisableEffects hides them.
void RoboLaserEffect::Shoot() {
    Show(laser.Get(), true);
    if (engine::ParticleEffect* embers = chargeEmbers.Get()) embers->shapeRadius = kEmbersRadiusShooting;
}

void RoboLaserEffect::DisableEffects() {
    Show(chargeEmbers.Get(), false);
    Show(chargeLight.Get(), false);
    Show(laser.Get(), false);
}

}  // namespace game
