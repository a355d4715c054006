/*
 * Plays each particle effect in the list, skipping empty handles.
 */
#include "enemies/explosion.h"

namespace game {

void Explosion::PlayParticles() {
    for (const auto& handle : particles)
        if (engine::ParticleEffect* effect = handle.Get()) effect->Play();
}

}  // namespace game
