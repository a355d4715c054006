#pragma once
// The scene's bank of clips: footsteps, battle cries and sword sounds. The
// sound players of the player and of the enemies pick their clips here.

#include <memory>
#include <vector>

#include "core/singleton.h"
#include "platform/audio/audio_clip.h"

namespace game {

class AudioClipsHolder : public Singleton<AudioClipsHolder> {
    ENGINE_COMPONENT(AudioClipsHolder)
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    std::vector<Clip> footSteps;     ///< at least two; 0 and 1 alternate
    std::vector<Clip> enemySpeech;   ///< battle cries
    std::vector<Clip> swordSlashes;  ///< swing and hit sounds; the last is the sword's hit

    /// Clip `nextStep` of `footSteps`; null when there is none.
    Clip FootStep(int nextStep) const;
    /// A uniformly drawn battle cry; null when there is none.
    Clip RandomSpeech() const;
    /// A uniformly drawn sword sound; null when there is none.
    Clip RandomSlash() const;
    /// The sword's hit sound: always the last of `swordSlashes`.
    Clip SlashHitClip() const;
};

}  // namespace game
