#pragma once
// A particle emitter, simulated by its clock: it emits for `duration`
// (again and again when looping) and counts as playing while it emits or
// while its last particles live. Headless runs draw nothing; the timing is
// what the game relies on (a warp effect slowed to a tenth of its speed).

#include "platform/scene/component.h"

namespace engine {

class ParticleEffect final : public Component {
    ENGINE_COMPONENT(ParticleEffect)
public:
    float duration = 1.0f;  ///< seconds of emission per cycle
    bool loop = false;
    bool playOnAwake = true;
    float startLifetime = 1.0f;    ///< seconds each particle lives
    float shapeRadius = 1.0f;      ///< units, radius of the emitter's sphere
    float simulationSpeed = 1.0f;  ///< multiplier of game time, 0 freezes it

    void Play();   ///< starts from the beginning (or goes on if playing)
    void Stop();   ///< stops emitting; living particles run out
    void Clear();  ///< removes living particles at once
    bool isPlaying() const { return emitting_ || aliveFor_ > 0.0f; }
    bool isEmitting() const { return emitting_; }
    float time() const { return time_; }  ///< seconds into the current cycle

    void Awake() override;
    void Update() override;

private:
    bool emitting_ = false;
    float time_ = 0.0f;
    float aliveFor_ = 0.0f;  // seconds the newest particle has left
};

}  // namespace engine
