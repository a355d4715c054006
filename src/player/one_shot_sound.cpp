/*
 * Borrows an audio source from the pool, varies its pitch and volume, starts the clip and books
 * the source's return. Every early exit before the spawn leaves the pool untouched.
 */
#include "player/one_shot_sound.h"

#include "core/object_pooler.h"
#include "core/random.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"

namespace game {

float RandomVolumeScale() { return FeedbackRandom::Range(0.9f, 1.0f); }

void PlayOneShotSound(const std::shared_ptr<const engine::AudioClip>& clip, glm::vec3 position,
                      float extraDelay) {
    if (!clip) return;
    ObjectPooler* pooler = ObjectPooler::Instance();
    if (!pooler) return;
    engine::GameObject* object = pooler->SpawnObject(kAudioSourcePoolTag, position);
    if (!object) return;
    auto* source = object->GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::Error("pool 'AudioSource' hands out '" + object->name + "', which has no AudioSource");
        // Handed back at once, or the pool would lose an object on each failed call.
        pooler->ReturnObject(*object, object->name);
        return;
    }
    source->pitch = FeedbackRandom::Range(0.9f, 1.1f);
    source->PlayOneShot(clip, RandomVolumeScale());
    // A 1.2 s clip with 0.1 s extra goes back after 1.3 s.
    pooler->DelayedReturnObject(*object, object->name, clip->length + extraDelay);
}

}  // namespace game
