#pragma once
// A sound: its name, its length at pitch 1, and, for a voiced clip asset, the
// mono samples synthesised for it when it is loaded (no sound files ship).

#include <string>
#include <vector>

namespace engine {

/// How a clip's samples are made at load. Each kind is a recipe of its own, so a footstep
/// never sounds like a cut; the clip's name seeds the recipe, so two clips of a kind differ.
enum class ClipVoice {
    None,      ///< no samples: a window voices it by a plain tone from its name
    Footstep,  ///< a dull, low thud with a short scrape of grit
    Whoosh,    ///< air cut by a blade: noise swept up and down in a swelling envelope
    Clang,     ///< steel on steel: a sharp strike ringing in inharmonic partials
    Cry,       ///< a shout: a buzzing voice gliding up, with vibrato, fading out
};

struct AudioClip {
    static constexpr int kSampleRate = 48000;     ///< samples per second of `samples`
    static constexpr float kMaxVoicedLength = 4;  ///< seconds a voiced clip may last

    std::string name;
    float length = 0;                   ///< seconds at pitch 1
    ClipVoice voice = ClipVoice::None;  ///< the recipe of `samples`
    float tone = 0;                     ///< Hz: the voice's base frequency; 0 takes the voice's own
    std::vector<float> samples{};       ///< mono, -1 to 1, `length` seconds long; empty when unvoiced
};

}  // namespace engine
