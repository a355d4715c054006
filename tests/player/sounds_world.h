#pragma once
// A player world with what the fight's sounds need: the outside services (whose
// haptics record pulses), the audio log, a pool of sound sources and a clip bank.

#include "core/object_pooler.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/services/services.h"
#include "player/audio_clips_holder.h"
#include "player_world.h"
#include "progression/settings.h"

namespace game::testing {

struct SoundsWorld : PlayerWorld {
    engine::ServiceSettings serviceSettings;
    engine::Services& services = world.AddSystem<engine::Services>(serviceSettings, world.time(), store);
    engine::AudioSystem& audio = engine::AudioSystem::Of(world);
    engine::GameObject& shelf = world.CreateObject("Templates");
    ObjectPooler* pooler = nullptr;
    AudioClipsHolder* clips = nullptr;

    static std::shared_ptr<const engine::AudioClip> Clip(const char* name, float length) {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = name;
        clip->length = length;
        return clip;
    }

    SoundsWorld() {
        shelf.SetActive(false);
        auto pool = std::make_shared<Pool>();
        engine::GameObject& source = world.CreateObject("AudioSource", &shelf.transform());
        source.AddComponent<engine::AudioSource>();
        pool->prefab = source;
        engine::GameObject& poolObject = world.CreateObject("Pools");
        poolObject.SetActive(false);
        pooler = &poolObject.AddComponent<ObjectPooler>();
        pooler->pools = {pool};
        poolObject.SetActive(true);
        clips = &world.CreateObject("Clips").AddComponent<AudioClipsHolder>();
        clips->footSteps = {Clip("StepA", 0.3f), Clip("StepB", 0.3f)};
        clips->enemySpeech = {Clip("CryA", 0.6f), Clip("CryB", 0.8f)};
        clips->swordSlashes = {Clip("Swing", 0.25f), Clip("Hit", 0.4f)};
    }

    void SwitchSettings(bool sounds, bool haptics) {
        Settings::SwitchSound(sounds);
        Settings::SwitchHaptic(haptics);
    }
    std::size_t Pulses(engine::HapticPulse kind) const {
        std::size_t count = 0;
        for (const auto& pulse : services.recordingHaptics()->Pulses()) count += pulse.kind == kind;
        return count;
    }
    /// Active copies of the pool's sources: those handed out and not yet returned.
    int SourcesOut() {
        std::vector<engine::AudioSource*> sources;
        world.FindObjectsOfType(sources);
        return int(sources.size());
    }
    /// Plays of the clip `name` that sound (not muted).
    int Heard(std::string_view name) const {
        int heard = 0;
        for (const auto& play : audio.Plays()) heard += play.clip && play.clip->name == name && !play.muted;
        return heard;
    }
};

}  // namespace game::testing
