// Voiced clips: each kind is a sound of its own, made once when the clip is
// loaded, the same every time, and a little different for every clip name.

#include "platform/audio/clip_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_content.h"
#include "platform/content/content.h"
#include "platform/content/content_files.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

using namespace engine;

namespace {

// Synthesises short clips and measures their samples instead of comparing them with stored sound.
// This helper builds a clip by hand, and the functions after it reduce the samples to a rough
// pitch, the place of greatest energy and a peak level. The tests use these to check length and
// level, to tell the voices apart and to show that results repeat. The last test loads clips as
// assets and expects the same samples as the helper gives.
AudioClip Voiced(const char* name, ClipVoice voice, float length = 0.4f, float tone = 0) {
    AudioClip clip;
    clip.name = name;
    clip.length = length;
    clip.voice = voice;
    clip.tone = tone;
    SynthesiseClip(clip);
    return clip;
}

/// Sign changes per second: low for a thud, high for ringing steel.
double ZeroCrossingRate(const std::vector<float>& samples) {
    int crossings = 0;
    // Zero counts as positive, so a run of silence adds no crossings.
    for (std::size_t i = 1; i < samples.size(); ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    // Scales the count to one second of sound. A steady 100 Hz tone changes sign twice per cycle
    // and gives about 200. The samples must not be empty, as their number is the divisor.
    return crossings * double(AudioClip::kSampleRate) / double(samples.size());
}

/// Where the loudest tenth of the clip lies, 0 (start) to 9 (end).
int LoudestTenth(const std::vector<float>& samples) {
    double energy[10] = {};
    for (std::size_t i = 0; i < samples.size(); ++i)
        energy[i * 10 / samples.size()] += samples[i] * samples[i];
    // If two tenths are equally loud, the earlier one is returned.
    return int(std::max_element(energy, energy + 10) - energy);
}

// Uses absolute values, so a deep negative swing counts as much as a positive one; an empty clip
// gives 0.
float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace

TEST(ClipSynth, EveryVoiceFillsTheClipsLengthAtAFullButSafeLevel) {
    for (ClipVoice voice : {ClipVoice::Footstep, ClipVoice::Whoosh, ClipVoice::Clang, ClipVoice::Cry}) {
        const AudioClip clip = Voiced("Clip", voice, 0.5f);
        SCOPED_TRACE(int(voice));
        EXPECT_EQ(clip.samples.size(), std::size_t(0.5 * AudioClip::kSampleRate));
        EXPECT_NEAR(Peak(clip.samples), 0.8f, 1e-4f);
        EXPECT_TRUE(
            std::all_of(clip.samples.begin(), clip.samples.end(), [](float s) { return std::isfinite(s); }));
    }
    EXPECT_TRUE(Voiced("Plain", ClipVoice::None).samples.empty()) << "an unvoiced clip has no samples";
    EXPECT_TRUE(Voiced("Empty", ClipVoice::Clang, 0).samples.empty());
    // The length has to be cut before it becomes a sample count, because no size type could hold
    // the samples for 1e30 seconds.
    EXPECT_EQ(Voiced("Long", ClipVoice::Cry, 1e30f).samples.size(),
              std::size_t(AudioClip::kMaxVoicedLength * AudioClip::kSampleRate))
        << "a huge length is cut to the longest voiced clip";
}

TEST(ClipSynth, TheKindsSoundApart) {
    const AudioClip step = Voiced("Step", ClipVoice::Footstep);
    const AudioClip swing = Voiced("Swing", ClipVoice::Whoosh);
    const AudioClip hit = Voiced("Hit", ClipVoice::Clang);
    const AudioClip cry = Voiced("Cry", ClipVoice::Cry);
    // Pitch, roughly: a thud below a voice below steel.
    EXPECT_LT(ZeroCrossingRate(step.samples), ZeroCrossingRate(cry.samples));
    EXPECT_LT(ZeroCrossingRate(cry.samples), ZeroCrossingRate(hit.samples));
    // Shape: a step and a strike are loudest at once, a swing as the blade passes, a cry early on.
    EXPECT_EQ(LoudestTenth(step.samples), 0);
    EXPECT_EQ(LoudestTenth(hit.samples), 0);
    // The swing must peak in the middle of the clip, between 30 and 70 percent of its length.
    EXPECT_GE(LoudestTenth(swing.samples), 3);
    EXPECT_LE(LoudestTenth(swing.samples), 6);
    EXPECT_LE(LoudestTenth(cry.samples), 3);
}

TEST(ClipSynth, TheSameClipAlwaysSoundsAlikeAndClipsOfAKindDifferByNameAndTone) {
    // The samples are compared exactly, so any randomness in the synthesis must follow from the
    // clip's own fields.
    EXPECT_EQ(Voiced("Cry1", ClipVoice::Cry).samples, Voiced("Cry1", ClipVoice::Cry).samples);
    EXPECT_NE(Voiced("Cry1", ClipVoice::Cry).samples, Voiced("Cry2", ClipVoice::Cry).samples);
    // Both clips share a name, so the tone is the one thing that can change the pitch.
    EXPECT_LT(ZeroCrossingRate(Voiced("Cry1", ClipVoice::Cry, 0.4f, 120).samples),
              ZeroCrossingRate(Voiced("Cry1", ClipVoice::Cry, 0.4f, 240).samples))
        << "a higher tone is a higher voice";
}

TEST(ClipSynth, AClipAssetIsVoicedWhenItIsLoadedAndAnOverlongOneIsAnError) {
    LogCapture log;
    Log::SetStderrEnabled(false);
    TypeRegistry registry;
    RegisterAudioTypes(registry);
    MemoryContentFiles files;
    files.Set("assets/sounds/Hit.json",
              R"({"type": "AudioClip", "name": "Hit", "length": 0.25, "voice": "Clang"})");
    files.Set("assets/sounds/Long.json",
              R"({"type": "AudioClip", "name": "Long", "length": 60, "voice": "Cry"})");
    World world;
    Content content(world, registry, files);
    // The asset is requested without the leading folder and the file extension under which it was
    // stored.
    auto hit = content.Asset<AudioClip>("sounds/Hit");
    ASSERT_TRUE(hit);
    // The name, voice and length match the file, and neither side sets a tone, so the samples must
    // be identical.
    EXPECT_EQ(hit->samples, Voiced("Hit", ClipVoice::Clang, 0.25f).samples);

    // An asset that is too long fails to load, whereas the synthesiser called directly just
    // shortens the clip.
    EXPECT_FALSE(content.Asset<AudioClip>("sounds/Long"));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().text.find("assets/sounds/Long.json"), std::string::npos)
        << log.lines.back().text;
    // The message must name the field as well as the file, so that a content author can find the
    // mistake.
    EXPECT_NE(log.lines.back().text.find("/length"), std::string::npos);
    Log::SetStderrEnabled(true);
}
