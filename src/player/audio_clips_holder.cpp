/*
 * Picks clips from the scene's lists for the sound players; an empty list or an index outside it
 * gives null, so callers have to check the result.
 */
#include "player/audio_clips_holder.h"

#include "core/random.h"

namespace game {

namespace {
AudioClipsHolder::Clip Drawn(const std::vector<AudioClipsHolder::Clip>& clips) {
    if (clips.empty()) return nullptr;
    return clips[std::size_t(FeedbackRandom::Range(0, int(clips.size())))];
}
}  // namespace

AudioClipsHolder::Clip AudioClipsHolder::FootStep(int nextStep) const {
    // A step past the end is not wrapped: with two clips, step 2 gives null.
    if (nextStep < 0 || std::size_t(nextStep) >= footSteps.size()) return nullptr;
    return footSteps[std::size_t(nextStep)];
}

AudioClipsHolder::Clip AudioClipsHolder::RandomSpeech() const { return Drawn(enemySpeech); }

AudioClipsHolder::Clip AudioClipsHolder::RandomSlash() const { return Drawn(swordSlashes); }

AudioClipsHolder::Clip AudioClipsHolder::SlashHitClip() const {
    return swordSlashes.empty() ? nullptr : swordSlashes.back();
}

}  // namespace game
