/*
 * Plays the slash sound and the haptics in answer to hub events, and keeps a footstep loop going
 * on an audio source borrowed from the pool. The loop runs on whether or not the player walks: the
 * per-frame update only mutes the source while the player stands. Sounds and haptics follow
 * separate settings, read at the moment of use.
 */
#include "player/player_sounds.h"

#include "core/object_pooler.h"
#include "core/observer.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "player/audio_clips_holder.h"
#include "player/one_shot_sound.h"
#include "player/player.h"
#include "progression/settings.h"

namespace game {

void PlayerSounds::Start() {
    clips_ = AudioClipsHolder::Instance();
    // The rig carries the sounds and the scene adds the player to it: unset means the one beside us.
    if (!player) player = GetComponent<Player>();
    if (Observer* hub = Observer::Instance()) {
        onSwordHit = hub->OnSwordHit.Add([this](glm::vec3 position) { SlashHit(position); });
        onStartGame = hub->OnStartGame.Add([this] {
            if (footSteps && Settings::IsSoundsEnabled()) footSteps->Play();
        });
        onPlayerDamaged = hub->OnPlayerDamaged.Add([this](float) {
            if (!Settings::IsHapticEnabled()) return;
            if (engine::HapticsService* haptics = Haptics()) haptics->Peek();
        });
    }
    // Comes last because the step routine reads `clips_` and the first mute check reads `player`.
    SetUpFootSteps();
}

void PlayerSounds::CustomUpdate() { MuteWhileStanding(); }

void PlayerSounds::MuteWhileStanding() {
    if (!footSteps) return;
    const Player* walker = player.Get();
    // A missing `Player` counts as standing, so the steps stay silent.
    footSteps->mute = !(walker && walker->IsMoving);
}

// Null when the world has no `Services` system; callers test for it before use.
engine::HapticsService* PlayerSounds::Haptics() {
    auto* services = world().GetSystem<engine::Services>();
    return services ? &services->haptics() : nullptr;
}

// The haptic pop comes before the sound check, so it is still felt with sounds switched off.
void PlayerSounds::SlashHit(glm::vec3 hitTargetPosition) {
    if (Settings::IsHapticEnabled())
        if (engine::HapticsService* haptics = Haptics()) haptics->Pop();
    if (!Settings::IsSoundsEnabled()) return;
    if (AudioClipsHolder* clips = clips_.Get())
        PlayOneShotSound(clips->SlashHitClip(), hitTargetPosition, kSlashHitTail);
}

void PlayerSounds::SetUpFootSteps() {
    ObjectPooler* pooler = ObjectPooler::Instance();
    engine::GameObject* object = pooler ? pooler->SpawnObject(kAudioSourcePoolTag) : nullptr;
    // Without a pooled object `footSteps` stays unset and the routine is not started, while the
    // slash sound and haptics work as before.
    if (!object) return;
    footSteps = object->GetComponent<engine::AudioSource>();
    if (!footSteps) {
        engine::Log::Error("PlayerSounds: the footstep object '" + object->name + "' has no AudioSource");
        return;
    }
    // Parented to the rig and set at its origin, so the steps are heard from wherever the player
    // goes.
    object->transform().SetParent(&transform(), false);
    object->transform().SetLocalPosition({0, 0, 0});
    // The first step plays at once, before any frame call could mute it for a standing player.
    MuteWhileStanding();
    StartRoutine(FootStepsRoutine());
}

engine::Routine PlayerSounds::FootStepsRoutine() {
    for (;;) {
        // Flips between 0 and 1, so the two step clips take turns.
        nextStep = 1 - nextStep;
        AudioClipsHolder* clips = clips_.Get();
        AudioClipsHolder::Clip step = clips ? clips->FootStep(nextStep) : nullptr;
        // With sounds off the step is skipped but its length is still waited out, so switching
        // them on is heard from the next step.
        if (step && footSteps && Settings::IsSoundsEnabled())
            footSteps->PlayOneShot(step, RandomVolumeScale());
        // A missing or silent clip still keeps a pace: the routine never spins within a frame.
        co_await engine::WaitSeconds(step && step->length > kShortestStep ? step->length : kShortestStep);
    }
}

}  // namespace game
