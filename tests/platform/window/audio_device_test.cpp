// The sound card: recorded plays are voiced and mixed, muted ones are not,
// and without a device the game goes on silent.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/window/audio_device.h"

namespace {

// Runs the audio device on a dummy driver and judges it by the samples it mixes into a buffer. A
// play is recorded in an AudioSystem, handed over with Play and then heard through Mix, so the
// tests keep to that order. Loudness reduces one mixed stretch to its root mean square, which is 0
// for silence. The driver is chosen by an environment variable, which has to be set before the
// device is opened.
float Loudness(engine::AudioDevice& device, std::size_t samples = 4800) {
    std::vector<float> out(samples);
    device.Mix(out.data(), out.size());
    float sum = 0;
    for (float sample : out) sum += sample * sample;
    return std::sqrt(sum / float(samples));
}

engine::PlayedSound Sound(const char* name, float volume, bool muted = false) {
    engine::PlayedSound sound;
    // The clip has a name and a length but no samples, and the mixing test still expects to hear
    // it, so the device has to voice such clips by itself.
    sound.clip = std::make_shared<engine::AudioClip>(engine::AudioClip{name, 0.5f});
    sound.volume = volume;
    sound.muted = muted;
    return sound;
}

struct DummyAudio : ::testing::Test {
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    // The variable belongs to the whole process, so it is removed again and does not reach tests
    // outside this fixture.
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(DummyAudio, PlaysAreMixedByVolumeAndMutedOnesStaySilent) {
    auto device = engine::AudioDevice::Open(/*running=*/false);  // the test mixes by hand
    ASSERT_FALSE(device->silent()) << device->silentReason();
    engine::AudioSystem audio;
    EXPECT_EQ(Loudness(*device), 0.0f);

    audio.Record(Sound("hit", 1, /*muted=*/true));
    device->Play(audio);
    EXPECT_EQ(Loudness(*device), 0.0f) << "a muted play sounds nothing";

    audio.Record(Sound("hit", 0.5f));
    device->Play(audio);
    // Only 480 samples are mixed, a small part of the half-second clip, so this sound is still
    // going when the next two join it.
    const float one = Loudness(*device, 480);
    EXPECT_GT(one, 0.01f);
    audio.Record(Sound("hit", 0.5f));
    audio.Record(Sound("swing", 1.0f));
    device->Play(audio);
    EXPECT_GT(Loudness(*device, 480), one) << "louder plays on top are mixed in";
    // Three audible plays were started; the muted one is not counted.
    EXPECT_EQ(device->started(), 3u);
    device->Play(audio);
    EXPECT_EQ(device->started(), 3u) << "each play starts once";
}

TEST_F(DummyAudio, AVoicedClipSoundsItsOwnSamplesReadFasterAtAHigherPitch) {
    auto device = engine::AudioDevice::Open(/*running=*/false);
    ASSERT_FALSE(device->silent()) << device->silentReason();
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "ramp";
    clip->length = 0.01f;
    // A rising ramp gives each sample its own value, so an output value tells which sample was
    // read.
    for (int i = 0; i < 480; ++i) clip->samples.push_back(float(i) / 480.0f);
    engine::AudioSystem audio;
    engine::PlayedSound sound;
    sound.clip = clip;
    sound.volume = 0.5f;
    audio.Record(sound);
    device->Play(audio);
    // Longer than the 480 samples of the clip, so the silence after its end is mixed as well.
    std::vector<float> out(600);
    device->Mix(out.data(), out.size());
    for (int i : {0, 100, 479})
        EXPECT_FLOAT_EQ(out[std::size_t(i)], 0.5f * clip->samples[std::size_t(i)]) << i;
    EXPECT_EQ(out[480], 0.0f) << "the clip ends with its samples";

    sound.pitch = 2;
    audio.Record(sound);
    device->Play(audio);
    device->Mix(out.data(), out.size());
    // At pitch 2 output i reads sample 2 * i: output 100 is sample 200, and the 480 samples are
    // used up at output 240.
    EXPECT_FLOAT_EQ(out[100], 0.5f * clip->samples[200]);
    EXPECT_EQ(out[240], 0.0f) << "twice as fast, half as long";
}

TEST(NoAudio, WithoutADeviceTheGameGoesOnSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto device = engine::AudioDevice::Open();
    // Done before the first ASSERT, which could leave the test early with the variable still set.
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->silent());
    EXPECT_FALSE(device->silentReason().empty());
    engine::AudioSystem audio;
    audio.Record(Sound("hit", 1));
    device->Play(audio);  // nothing to send it to, and no failure
    // A play counts as started even when there is no device to sound it.
    EXPECT_EQ(device->started(), 1u);
}

}  // namespace
