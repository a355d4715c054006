/*
 * Starts clips by recording them in the world's audio system and works out on the unscaled clock
 * when each will have ended; isPlaying compares that clock with the stored end times, so nothing
 * is updated per frame.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/scene/world.h"

namespace engine {

namespace {
// Real seconds a clip sounds at `pitch`; a zero pitch holds it forever, like a stopped tape.
double SoundingTime(const AudioClip& clip, float pitch) {
    // The sign of the pitch is dropped: a 2 s clip at pitch -2 sounds for 1 s.
    const double rate = std::fabs(pitch);
    return rate > 0 ? clip.length / rate : 1e300;
}
}  // namespace

void AudioSource::Awake() {
    AudioSystem::Of(world());
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    if (!clip) return;
    const double now = world().time().unscaledTime();
    playingLoop_ = loop;
    playEnd_ = now + SoundingTime(*clip, pitch);
    AudioSystem::Of(world()).Record(
        {clip, now, world().time().time(), transform().position(), volume, pitch, mute, false, loop});
}

void AudioSource::Stop() {
    // A one-shot keeps its own end time and is not cut short here.
    playEnd_ = -1;
    playingLoop_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    const double now = world().time().unscaledTime();
    // Keeps the later end, so a short one-shot does not hide a longer one.
    oneShotEnd_ = std::max(oneShotEnd_, now + SoundingTime(*oneShot, pitch));
    AudioSystem::Of(world()).Record({std::move(oneShot), now, world().time().time(), transform().position(),
                                     volume * volumeScale, pitch, mute, true, false});
}

bool AudioSource::isPlaying() const {
    if (!gameObject().activeInHierarchy()) return false;
    const double now = world().time().unscaledTime();
    return (playingLoop_ && playEnd_ >= 0) || now < playEnd_ || now < oneShotEnd_;
}

}  // namespace engine
