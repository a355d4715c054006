/*
 * Keeps the timing of an emitter with two clocks: time_ runs through the cycle while emitting, and
 * aliveFor_ counts down afterwards until the last particles are gone.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/world.h"

namespace engine {

void ParticleEffect::Awake() {
    if (playOnAwake) Play();
}

void ParticleEffect::Play() {
    if (emitting_) return;
    emitting_ = true;
    time_ = 0.0f;
}

void ParticleEffect::Stop() {
    if (emitting_) aliveFor_ = startLifetime;
    emitting_ = false;
}

void ParticleEffect::Clear() { aliveFor_ = 0.0f; }

void ParticleEffect::Update() {
    float dt = float(world().time().deltaTime()) * std::max(simulationSpeed, 0.0f);
    if (emitting_) {
        time_ += dt;
        if (time_ >= duration) {
            if (loop) {
                // The remainder carries over, so cycles do not drift; fmod by a zero duration
                // would give NaN.
                time_ = duration > 0.0f ? std::fmod(time_, duration) : 0.0f;
            } else {
                emitting_ = false;
                // Emission ended partway through this frame, so the overshoot comes off: with
                // duration 1, lifetime 1 and time_ 1.2, 0.8 seconds remain.
                aliveFor_ = startLifetime - (time_ - duration);
                time_ = duration;
            }
        }
    } else if (aliveFor_ > 0.0f) {
        aliveFor_ = std::max(aliveFor_ - dt, 0.0f);
    }
}

}  // namespace engine
