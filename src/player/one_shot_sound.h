#pragma once
// A sound played once from a pooled audio source (pool "AudioSource") placed at
// the sound's position, with a little variation in pitch and loudness so that
// repeated sounds do not drone, and returned to its pool after the clip.

#include <glm/vec3.hpp>
#include <memory>

#include "platform/audio/audio_clip.h"

namespace game {

/// The pool of the sources of one-shot sounds.
inline constexpr const char* kAudioSourcePoolTag = "AudioSource";

/// Plays `clip` once at `position` (pitch 0.9 to 1.1, volume scale 0.9 to 1.0) and returns the
/// source to its pool `clip length + extraDelay` seconds of game time later. Callers check the
/// sound setting first; nothing is taken from the pool for a missing clip or a missing pool.
void PlayOneShotSound(const std::shared_ptr<const engine::AudioClip>& clip, glm::vec3 position,
                      float extraDelay);

/// The random loudness of every sound of the fight: a volume scale from 0.9 to 1.0.
float RandomVolumeScale();

}  // namespace game
