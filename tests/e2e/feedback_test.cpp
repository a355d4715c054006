// Sounds and pulses over whole levels from a fresh save: the settings are
// switched on by the level's settings window, the fight is heard (the sword's
// hits, the enemies' swings and cries, the footsteps of the walks) and felt,
// and each switch silences only its own feedback without changing the game.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/play_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/services/services.h"
#include "progression/game_constants.h"

namespace {

using game::GameConstants;

struct Feedback : e2e::E2E {
    static constexpr float kSkill = 0.8f;  // the enemies land a strike now and then
    static constexpr int kLevels = 3;

    struct Run {
        std::vector<app::LevelResult> levels;
        int footsteps = 0, mutedFootsteps = 0, hits = 0, swings = 0, cries = 0;
        std::size_t plays = 0, pops = 0, peeks = 0;
    };

    Run PlayThree() {
        Start(kSkill);
        Run run;
        for (int i = 0; i < kLevels; ++i) run.levels.push_back(session->PlayLevel());
        const engine::AudioSystem& audio = engine::AudioSystem::Of(world());
        const std::set<std::string> steps{"FootstepLeft", "FootstepRight"};
        const std::set<std::string> swings{"SwordSwing1", "SwordSwing2"};
        const std::set<std::string> cries{"BattleCry1", "BattleCry2", "BattleCry3"};
        for (const engine::PlayedSound& play : audio.Plays()) {
            const std::string& name = play.clip->name;
            if (steps.contains(name)) (play.muted ? run.mutedFootsteps : run.footsteps) += 1;
            run.hits += name == "SlashHit";
            run.swings += swings.contains(name);
            run.cries += cries.contains(name);
        }
        run.plays = audio.totalPlays();
        EXPECT_LT(run.plays, 4096u) << "the log kept every play of the run";
        for (const auto& pulse : world().GetSystem<engine::Services>()->recordingHaptics()->Pulses())
            (pulse.kind == engine::HapticPulse::Pop ? run.pops : run.peeks) += 1;
        return run;
    }
};

TEST_F(Feedback, ThreeLevelsFromAFreshSaveAreHeardAndFelt) {
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsSoundsEnabled));
    const Run run = PlayThree();
    EXPECT_EQ(save->GetInt(GameConstants::PrefsSoundsEnabled), 1) << "the settings window switched sounds on";
    EXPECT_EQ(save->GetInt(GameConstants::PrefsHapticEnabled), 1);
    for (const auto& level : run.levels) EXPECT_EQ(level.outcome, app::LevelOutcome::Won) << level.scene;
    EXPECT_GT(run.footsteps, 10) << "the walks between waypoints are heard";
    EXPECT_GT(run.mutedFootsteps, 10) << "standing at a waypoint, the steps go on unheard";
    EXPECT_GT(run.hits, 0);
    // An enemy's landed strike draws from all the sword sounds, the hit among
    // them, and is felt as a peek: the hit sound may sound a few times more.
    EXPECT_GE(std::size_t(run.hits), run.pops) << "every sword hit is heard and felt";
    EXPECT_LE(std::size_t(run.hits), run.pops + run.peeks) << "no hit sound without a hit or a strike";
    EXPECT_GT(run.swings, 0) << "enemies' strikes that land";
    EXPECT_GT(run.cries, 0);
    EXPECT_GT(run.peeks, 0) << "the player felt the strikes";
    EXPECT_EQ(FirstError(), "");
}

TEST_F(Feedback, EachSwitchSilencesOnlyItsOwnFeedbackAndTheGameGoesTheSameWay) {
    const Run both = PlayThree();
    struct Case {
        bool sounds, haptics;
    };
    for (auto [sounds, haptics] : {Case{false, true}, {true, false}}) {
        SCOPED_TRACE(::testing::Message() << "sounds " << sounds << ", haptics " << haptics);
        session.reset();
        save = engine::PreferenceStore::InMemory();
        save->SetInt(GameConstants::PrefsSoundsEnabled, sounds ? 1 : 0);
        save->SetInt(GameConstants::PrefsHapticEnabled, haptics ? 1 : 0);
        const Run run = PlayThree();
        EXPECT_EQ(run.plays == 0, !sounds) << run.plays << " plays";
        EXPECT_EQ(run.pops + run.peeks == 0, !haptics);
        if (haptics) {
            EXPECT_EQ(run.pops, both.pops);
        }
        if (sounds) {
            EXPECT_EQ(run.hits, both.hits);
        }
        ASSERT_EQ(run.levels.size(), both.levels.size());
        for (std::size_t i = 0; i < run.levels.size(); ++i) {
            EXPECT_EQ(run.levels[i].enemiesDefeated, both.levels[i].enemiesDefeated);
            EXPECT_EQ(run.levels[i].seconds, both.levels[i].seconds)
                << "the switches draw nothing of the game's";
        }
    }
}

}  // namespace
