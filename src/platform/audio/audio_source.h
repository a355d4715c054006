#pragma once
// Plays clips at its object's position. Playback runs on real time scaled by
// the pitch; headless worlds record every play in the audio system's log.

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace engine {

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    std::shared_ptr<const AudioClip> clip;  ///< what Play plays
    float volume = 1;                       ///< 0 to 1
    float pitch = 1;                        ///< playback rate; also shifts the tone
    bool mute = false;                      ///< plays silently (still counts as playing)
    bool loop = false;                      ///< Play repeats the clip until Stop
    bool playOnAwake = false;

    /// Plays `clip` from its start, replacing what Play started before.
    void Play();
    void Stop();
    /// Plays `oneShot` once on top of anything playing, at volume × `volumeScale`.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    /// True while the clip of Play, or a one-shot, is still sounding.
    bool isPlaying() const;

    void Awake() override;
    void OnDisable() override { Stop(); }

private:
    double playEnd_ = -1;     // real time the clip of Play ends (loops: never)
    double oneShotEnd_ = -1;  // real time the last one-shot ends
    bool playingLoop_ = false;
};

}  // namespace engine
