// The fight's sounds and pulses: the sword's hit, damage, footsteps and the
// melee enemies' cries and swings, each gated by its setting.

#include "player/player_sounds.h"

#include "enemies/striking_enemy.h"
#include "player/enemy_sounds.h"
#include "player/player.h"
#include "sounds_world.h"

namespace game::testing {
namespace {

// Raises hub and enemy events and reads the effect from the audio log, the recorded haptic pulses
// and the number of pooled sources in use. The first fixture covers the player's own feedback, the
// second an enemy's voice bound to a motionless body. Switches are set before the events they
// gate, and references are assigned before the sounds component runs its first frame. The clock is
// then run to just before and just after a clip's end to see its source return.
struct PlayerSoundsTest : SoundsWorld {
    engine::GameObject& rig = world.CreateObject("Player");
    PlayerSounds* sounds = nullptr;

    void MakeSounds() {
        sounds = &rig.AddComponent<PlayerSounds>();
        world.StepFrames(1);
    }
};

TEST_F(PlayerSoundsTest, EachSwitchGatesOnlyItsOwnFeedback) {
    struct Case {
        bool sounds, haptics;
    };
    for (auto [soundsOn, hapticsOn] : {Case{true, true}, {true, false}, {false, true}, {false, false}}) {
        SCOPED_TRACE(::testing::Message() << "sounds " << soundsOn << ", haptics " << hapticsOn);
        SwitchSettings(soundsOn, hapticsOn);
        // The component is made once, in the first case, and kept for the other three, so these
        // flip the switches under a component that is already running.
        if (!sounds) MakeSounds();
        audio.ClearLog();
        // ClearLog empties only the audio log, so pulses are compared with a baseline. By the
        // fourth case the hits of cases one and three have already left a Pop each.
        const std::size_t pops = Pulses(engine::HapticPulse::Pop), peeks = Pulses(engine::HapticPulse::Peek);
        const int sourcesBefore = SourcesOut();

        hub.OnSwordHit.Raise({1, 2, 3});
        EXPECT_EQ(Pulses(engine::HapticPulse::Pop) - pops, hapticsOn ? 1u : 0u);
        EXPECT_EQ(Heard("Hit"), soundsOn ? 1 : 0) << "the hit sound is the last of the sword's clips";
        EXPECT_EQ(SourcesOut() - sourcesBefore, soundsOn ? 1 : 0) << "no source is taken for a silent hit";

        // Taken after the hit, so that the hit's own play is not mistaken for a damage sound.
        const std::size_t playsBefore = audio.totalPlays();
        hub.OnPlayerDamaged.Raise(0.5f);
        EXPECT_EQ(Pulses(engine::HapticPulse::Peek) - peeks, hapticsOn ? 1u : 0u);
        EXPECT_EQ(audio.totalPlays(), playsBefore) << "damage makes no sound";
        // The Hit clip lasts 0.4 s and its source is held 0.1 s more. Waiting 0.6 s returns it
        // before the next case takes its source baseline.
        RunFor(0.6);  // the hit's source goes back
    }
}

TEST_F(PlayerSoundsTest, TheHitSoundsWhereItLandedAndItsSourceGoesBackAfterTheClipAndATenth) {
    SwitchSettings(true, true);
    MakeSounds();
    const int idle = SourcesOut();  // the footstep source stays out for good
    audio.ClearLog();
    hub.OnSwordHit.Raise({1, 2, 3});
    const auto plays = audio.Plays();
    // Footsteps share this log, so the hit is looked up by clip name and not by position in the
    // list.
    auto hit =
        std::find_if(plays.begin(), plays.end(), [](const auto& play) { return play.clip->name == "Hit"; });
    ASSERT_NE(hit, plays.end());
    EXPECT_EQ(hit->position, glm::vec3(1, 2, 3));
    EXPECT_GE(hit->pitch, 0.9f);
    EXPECT_LE(hit->pitch, 1.1f);
    EXPECT_GE(hit->volume, 0.9f);
    EXPECT_LE(hit->volume, 1.0f);
    const double at = Now();
    // The source is due back at 0.4 + 0.1 = 0.5 s, so the two checks sit 0.05 s, or three frames,
    // on either side.
    RunUntil(at + 0.45);
    EXPECT_EQ(SourcesOut(), idle + 1);
    RunUntil(at + 0.55);
    EXPECT_EQ(SourcesOut(), idle);
}

TEST_F(PlayerSoundsTest, FootstepsAlternateFromTheSecondClipAndAreMutedWhileThePlayerStands) {
    SwitchSettings(true, false);
    engine::GameObject& walker = world.CreateObject("Walker");
    walker.SetActive(false);  // a player that never walks by itself: the test moves it
    Player& player = walker.AddComponent<Player>();
    // MakeSounds is not used here because it steps a frame before the player could be assigned.
    sounds = &rig.AddComponent<PlayerSounds>();
    sounds->player = &player;
    audio.ClearLog();
    world.StepFrames(1);
    ASSERT_TRUE(sounds->footSteps);
    EXPECT_EQ(&sounds->footSteps->transform().parent()->gameObject(), &rig);
    RunFor(1.0);
    auto plays = audio.Plays();
    ASSERT_GE(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip->name, "StepB");
    EXPECT_EQ(plays[1].clip->name, "StepA");
    EXPECT_EQ(plays[2].clip->name, "StepB");
    // A step can only start on a frame, so the 0.3 s gap may be off by one frame of 1/60 s.
    EXPECT_NEAR(plays[1].gameTime - plays[0].gameTime, 0.3, 1.0 / 60 + 1e-6) << "a step every clip length";
    for (const auto& play : plays) EXPECT_TRUE(play.muted) << "standing: the steps go on unheard";

    // The walker's object is inactive, so the flag set by hand stays as the test left it.
    player.IsMoving = true;
    audio.ClearLog();
    RunFor(1.0);
    EXPECT_GE(Heard("StepA") + Heard("StepB"), 3) << "the rhythm goes on, heard";

    Settings::SwitchSound(false);
    audio.ClearLog();
    RunFor(1.0);
    // Heard would also read 0 for muted steps; the total shows that nothing was started at all.
    EXPECT_EQ(audio.totalPlays(), 0u) << "with sounds off the steps play nothing at all";
}

// The voice is inactive while its component is added, so the enemy is already assigned when it
// wakes. The log is cleared last, leaving each test to start from an empty one.
struct EnemySoundsTest : SoundsWorld {
    engine::GameObject& body = world.CreateObject("Melee");
    StrikingEnemy& enemy = body.AddComponent<StrikingEnemy>();
    engine::GameObject& voice = world.CreateObject("Voice");
    EnemySounds* sounds = nullptr;

    EnemySoundsTest() {
        body.SetActive(false);  // only its callbacks are needed: the enemy itself stays still
        body.transform().SetPosition({0, 0, 9});
        voice.SetActive(false);
        sounds = &voice.AddComponent<EnemySounds>();
        sounds->enemy = &enemy;
        voice.SetActive(true);
        audio.ClearLog();
    }
    int Cries() const { return Heard("CryA") + Heard("CryB"); }
};

TEST_F(EnemySoundsTest, ALaunchedEnemyCriesAboutOneTimeInTwoAtItsPlace) {
    SwitchSettings(true, false);
    constexpr int kLaunches = 400;
    for (int i = 0; i < kLaunches; ++i) enemy.OnStartAttack.Raise();
    // A fair draw gives about 200 cries in 400 launches with a standard deviation of 10. The
    // bounds of 160 and 240 are four deviations away, so a chance failure is very rare.
    EXPECT_GT(Cries(), kLaunches * 4 / 10);
    EXPECT_LT(Cries(), kLaunches * 6 / 10);
    EXPECT_GT(Heard("CryA"), 0);
    EXPECT_GT(Heard("CryB"), 0) << "the cry is drawn from every clip";
    // The body stands at z = 9 while the voice was never moved, so this position can only come
    // from the enemy.
    EXPECT_EQ(audio.Plays().front().position, glm::vec3(0, 0, 9));
}

TEST_F(EnemySoundsTest, ALandedStrikeSwingsAndItsSourceGoesBackAfterExactlyTheClip) {
    SwitchSettings(true, false);
    enemy.OnAttack.Raise();
    ASSERT_EQ(audio.totalPlays(), 1u);
    const auto play = audio.Plays().front();
    // The length is read from the logged play, so the test holds whichever slash clip was chosen.
    const double length = play.clip->length;
    const double at = Now();
    RunUntil(at + length - 0.05);
    // This fixture has no footsteps holding a source, so the count can be compared with 1 and 0
    // directly.
    EXPECT_EQ(SourcesOut(), 1);
    RunUntil(at + length + 0.05);
    EXPECT_EQ(SourcesOut(), 0);
}

TEST_F(EnemySoundsTest, NothingSoundsWithSoundsOffOrWhileTheVoiceIsInactive) {
    SwitchSettings(false, true);
    // A launch cries only about half the time, so one silent launch would prove little; twenty
    // make a missed gate show up.
    for (int i = 0; i < 20; ++i) {
        enemy.OnStartAttack.Raise();
        enemy.OnAttack.Raise();
    }
    EXPECT_EQ(audio.totalPlays(), 0u);
    EXPECT_EQ(SourcesOut(), 0);
    EXPECT_EQ(Pulses(engine::HapticPulse::Pop) + Pulses(engine::HapticPulse::Peek), 0u)
        << "enemies never vibrate";

    SwitchSettings(true, true);
    voice.SetActive(false);
    enemy.OnAttack.Raise();
    EXPECT_EQ(audio.totalPlays(), 0u) << "an inactive voice listens to nothing";
    voice.SetActive(true);
    // The total must be exactly 1: the event raised while inactive is not replayed, and waking
    // again does not leave the voice listening twice.
    enemy.OnAttack.Raise();
    EXPECT_EQ(audio.totalPlays(), 1u);
}

}  // namespace
}  // namespace game::testing
