/*
 * Describes the audio types to the type registry: the voice names, the fields of a clip and of a
 * source, and the checks each must pass. A clip also gets a finishing step that makes its samples,
 * so content supplies the recipe and not the sound.
 */
#include "platform/audio/audio_content.h"

#include <fmt/format.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"

namespace engine {

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.AddEnum<ClipVoice>("ClipVoice", {{"None", ClipVoice::None},
                                              {"Footstep", ClipVoice::Footstep},
                                              {"Whoosh", ClipVoice::Whoosh},
                                              {"Clang", ClipVoice::Clang},
                                              {"Cry", ClipVoice::Cry}});
    // The asset loader runs the check before the finishing step and stops when anything was
    // reported, so a voiced clip of 10 s is refused before any samples are made for it.
    registry.AddRecord<AudioClip>("AudioClip")
        .Field("name", &AudioClip::name)
        .Field("length", &AudioClip::length)
        .Field("voice", &AudioClip::voice)
        .Field("tone", &AudioClip::tone, AtLeast(0))
        .Finish(SynthesiseClip)
        .Check([](const AudioClip& clip, CheckReport& report) {
            // Plays are logged and counted by clip name: a nameless clip cannot be told apart.
            if (clip.name.empty()) report.Error("name", "a clip needs a name");
            // A length of 0 passes; such a clip is left without samples even when it has a voice.
            if (clip.length < 0)
                report.Error("length", fmt::format("expected seconds, found {}", clip.length));
            // Samples are made for the whole length: a voiced clip is kept short.
            if (clip.voice != ClipVoice::None && clip.length > AudioClip::kMaxVoicedLength)
                report.Error("length", fmt::format("a voiced clip lasts at most {} s, found {}",
                                                   AudioClip::kMaxVoicedLength, clip.length));
        });
    registry.AddComponent<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("mute", &AudioSource::mute)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Check([](const AudioSource& source, CheckReport& report) {
            // Both ends are allowed: 0 and 1 pass, 1.5 is reported.
            if (source.volume < 0 || source.volume > 1)
                report.Error("volume", fmt::format("expected a volume from 0 to 1, found {}", source.volume));
        });
}

}  // namespace engine
