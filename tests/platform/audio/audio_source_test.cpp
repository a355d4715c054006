// Audio sources record what played, where and when, and sound for the clip's length.

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/world.h"

using namespace engine;

// Plays clips through a source and checks the log that the audio system keeps of them. One test
// steps a world to see how long a source counts as playing; the other fills a small log directly,
// with no world.
TEST(AudioSource, PlaysAreRecordedAndLastTheClipLength) {
    World world;
    AudioSystem& audio = AudioSystem::Of(world);
    GameObject& object = world.CreateObject("Sound");
    object.transform().SetPosition({1, 2, 3});
    auto& source = object.AddComponent<AudioSource>();
    auto slash = std::make_shared<const AudioClip>(AudioClip{"Slash", 0.5f});
    world.StepFrames(1);

    source.pitch = 2;  // twice as fast: sounds for 0.25 s
    source.PlayOneShot(slash, 0.5f);
    ASSERT_EQ(audio.Plays().size(), 1u);
    const PlayedSound played = audio.Plays()[0];
    EXPECT_EQ(played.clip->name, "Slash");
    EXPECT_EQ(played.position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(played.volume, 0.5f);
    EXPECT_TRUE(played.oneShot);
    EXPECT_TRUE(source.isPlaying());
    world.StepSeconds(0.3);
    EXPECT_FALSE(source.isPlaying());

    source.clip = slash;
    source.loop = true;
    source.mute = true;
    source.Play();
    // At pitch 2 the clip lasts 0.25 s, so two seconds cover eight rounds of the loop.
    world.StepSeconds(2);
    EXPECT_TRUE(source.isPlaying()) << "a loop sounds until stopped, muted or not";
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    // One entry is the one-shot and one is Play; the rounds of the loop add none.
    EXPECT_EQ(audio.CountPlays("Slash"), 2);
}

TEST(AudioSystem, LogKeepsTheNewestPlaysWithoutGrowing) {
    // With room for three, plays 0 to 4 leave 2, 3 and 4, while the total still counts all five.
    AudioSystem audio(3);
    for (int i = 0; i < 5; ++i)
        audio.Record({std::make_shared<const AudioClip>(AudioClip{std::to_string(i), 1}), double(i)});
    const auto plays = audio.Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays.front().clip->name, "2");
    EXPECT_EQ(plays.back().clip->name, "4");
    EXPECT_EQ(audio.totalPlays(), 5u);
}
