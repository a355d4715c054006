// The order of level scenes, restarts, and bonus levels, through real scene loads.

#include "core/random.h"
#include "flow_world.h"

using namespace game;
using game::testing::FlowWorld;

namespace {

// Plays levels by raising the hub's events in loaded scenes and checks the stored index together
// with the active scene. FinishLevel stores the index before it loads the scene, because a level
// scene that does not match the stored index is replaced by the one that does. It then raises the
// next-scene event and steps the world once, so the requested load takes place. The level list and
// load order are copied into the level manager when a scene is built, so tests change them before
// loading.
struct LevelSequence : FlowWorld {
    /// Plays level `index` from the stored state and asks for the next one.
    void FinishLevel(int index) {
        save->SetInt(GameConstants::PrefsCurrentScene, index);
        Enter("Level" + std::to_string(index));
        Hub().OnLoadNextScene.Raise();
        world.Step();
    }
};

}  // namespace

TEST_F(LevelSequence, LinearWrapSetsTheCircleFlagAndLogsTheSavedIndex) {
    // Going from 3 to 4 stays inside the five levels, so the circle flag is not even written. The
    // second request goes from 4 past the end, back to 0, and stores the flag as 1.
    FinishLevel(3);
    EXPECT_EQ(Stored(GameConstants::PrefsCurrentScene), 4);
    EXPECT_EQ(Active(), "Level4");
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsIsLevelCirclePassed));
    Hub().OnLoadNextScene.Raise();
    world.Step();
    EXPECT_EQ(Stored(GameConstants::PrefsCurrentScene), 0);
    EXPECT_EQ(Stored(GameConstants::PrefsIsLevelCirclePassed), 1);
    EXPECT_EQ(Active(), "Level0");
    EXPECT_EQ(log.Count("<color=red> Saved current scene prefs as currentSceneIndex==0 </color>"), 1);
}

TEST_F(LevelSequence, NonRepeatableLevelsArePlayedOnceThenSkipped) {
    levels[0].repeatable = levels[1].repeatable = false;
    FinishLevel(0);
    EXPECT_EQ(Active(), "Level1") << "before the wrap every level plays in order";
    // The wrap from 4 sets the circle flag, so the skip rule now applies: 0 and 1 are passed over
    // and 2 is the first level left.
    FinishLevel(4);
    EXPECT_EQ(Stored(GameConstants::PrefsCurrentScene), 2);
    EXPECT_EQ(Active(), "Level2");
    FinishLevel(0);  // a stored index on a skipped level still steps on
    EXPECT_EQ(Stored(GameConstants::PrefsCurrentScene), 2);
}

TEST_F(LevelSequence, WithNoRepeatableLevelTheListPlaysOnInOrder) {
    for (auto& level : levels) level.repeatable = false;
    // Setting the flag by hand puts the skip rule in force at once. With no level to land on, the
    // search has to give up, and 2 is followed by 3 as in the plain order.
    save->SetInt(GameConstants::PrefsIsLevelCirclePassed, 1);
    FinishLevel(2);
    EXPECT_EQ(Stored(GameConstants::PrefsCurrentScene), 3);
    EXPECT_EQ(Active(), "Level3");
    EXPECT_EQ(log.CountContaining("no level of the list is repeatable", engine::LogType::Warning), 1);
}

TEST_F(LevelSequence, RandomAfterLinearNeverPicksTheActiveBuildPosition) {
    order = ScenesLoadType::RandomAfterLinear;
    FinishLevel(1);
    EXPECT_EQ(Stored(GameConstants::PrefsCurrentScene), 2) << "linear until the first wrap";
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        // Without this the flag from the round before would remain, and the draw would no longer
        // happen at the wrap itself.
        save->DeleteKey(GameConstants::PrefsIsLevelCirclePassed);
        FinishLevel(4);  // the wrap itself already draws
        const int drawn = Stored(GameConstants::PrefsCurrentScene);
        // Level4 sits at build position 5 (the start-up scene is 0): index 4 may come up,
        // the build position may not.
        const int activeBuildPosition = world.sceneManager().BuildIndexOf("Level4");
        EXPECT_GE(drawn, 0);
        EXPECT_LT(drawn, 5);
        EXPECT_NE(drawn, activeBuildPosition) << "seed " << seed;
        EXPECT_EQ(Active(), "Level" + std::to_string(drawn));
    }
}

TEST_F(LevelSequence, RandomDrawsAvoidTheBuildPositionNotTheListIndex) {
    order = ScenesLoadType::Random;
    // Level2 is at build position 3: index 3 never comes up from it, index 2 may.
    bool sawOwnIndex = false;
    // Seeding before each draw makes the sixty results the same on every run, so the check that
    // index 2 turns up at least once cannot fail by chance.
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        Random::InitState(seed);
        FinishLevel(2);
        const int drawn = Stored(GameConstants::PrefsCurrentScene);
        EXPECT_NE(drawn, 3) << "seed " << seed;
        sawOwnIndex |= drawn == 2;
    }
    EXPECT_TRUE(sawOwnIndex);
}

TEST_F(LevelSequence, RandomWithTwoLevelsAlwaysGivesTheFirst) {
    order = ScenesLoadType::Random;
    // Only the level list shrinks; the build list keeps its five level scenes. Starting from index
    // 0 or from index 1, the result is 0.
    levels.resize(2);
    for (int index : {0, 1, 0}) {
        FinishLevel(index);
        EXPECT_EQ(Stored(GameConstants::PrefsCurrentScene), 0);
        EXPECT_EQ(Active(), "Level0");
    }
}

TEST_F(LevelSequence, RestartReloadsTheActiveSceneAndKeepsTheIndex) {
    save->SetInt(GameConstants::PrefsCurrentScene, 3);
    Enter("Level3");
    // A handle can be asked whether its object still exists, whereas a plain pointer to the old
    // hub would dangle after the reload.
    const engine::Handle<Observer> firstHub(&Hub());
    Hub().OnRestartScene.Raise();
    world.Step();
    EXPECT_FALSE(firstHub) << "the scene was loaded afresh";
    EXPECT_EQ(Active(), "Level3");
    EXPECT_EQ(Stored(GameConstants::PrefsCurrentScene), 3);
}

TEST_F(LevelSequence, AStaleSceneIsReplacedByTheStoredLevel) {
    save->SetInt(GameConstants::PrefsCurrentScene, 2);
    Enter("Level0");
    // Enter already ran the frame in which the level manager compares the scene with the stored
    // index; this step lets the replacement load.
    world.Step();
    EXPECT_EQ(Active(), "Level2");
}

TEST_F(LevelSequence, AStoredIndexOutsideTheListFallsBackToTheFirstLevel) {
    save->SetInt(GameConstants::PrefsCurrentScene, 9);
    Enter("Level3");
    world.Step();
    EXPECT_EQ(Active(), "Level0");
    EXPECT_GE(log.CountContaining("level index 9 is outside the level list of 5", engine::LogType::Error), 1);
}

TEST_F(LevelSequence, SceneIndexFromUILevelWrapsTheList) {
    Enter("Level0");
    struct Case {
        int uiLevel, index;
    };
    // The list has five levels, so 7 gives 7 % 5 = 2 and 5 gives 0. A negative level keeps its
    // sign, as the C++ remainder does: -1 stays -1.
    for (auto [uiLevel, index] : {Case{7, 2}, {0, 0}, {4, 4}, {5, 0}, {-1, -1}})
        EXPECT_EQ(Manager().GetSceneIndexFromUILevel(uiLevel), index) << "UI level " << uiLevel;
}

TEST_F(LevelSequence, DeveloperToolsCleanAndSetTheStoredLevel) {
    Enter("Level0");
    // The keys are spelled out instead of taken from GameConstants, so a changed spelling of a
    // checked key would fail here.
    for (std::string_view key : {"currentLevel", "currentUILevel", "circleLevelPassed", "tutorialPassed",
                                 "IsPlayerRatedApp", "CurrentPaletteIndex", "NextPaletteProgress", "Money"})
        save->SetInt(key, 1);
    Manager().CleanPrefs();
    EXPECT_EQ(Stored("Money"), 1);
    for (std::string_view key : {"currentLevel", "currentUILevel", "circleLevelPassed", "tutorialPassed"})
        EXPECT_FALSE(save->HasKey(key)) << key;
    Manager().currentSceneIndex = 3;
    // One call writes the field to both the scene index and the UI level.
    Manager().SetCurrentScene();
    EXPECT_EQ(Stored("currentLevel"), 3);
    EXPECT_EQ(Stored("currentUILevel"), 3);
}

TEST_F(LevelSequence, BonusLevelsComeInTurnAndLeadBackToTheStoredLevel) {
    save->SetInt(GameConstants::PrefsCurrentScene, 1);
    save->SetInt(GameConstants::PrefsNextBonusLevel, 2);
    Enter("Level1");
    EXPECT_FALSE(BonusLevelLoader::IsOnBonusLevel());
    BonusLevelLoader::Instance()->LoadBonusLevel();
    // The turn moves on at the call, before the scene changes: 2 is taken, and the next of three
    // bonus levels wraps to 0.
    EXPECT_EQ(Stored(GameConstants::PrefsNextBonusLevel), 0);
    world.Step();
    EXPECT_EQ(Active(), "Bonus2");
    // A second frame gives a level manager that wrongly runs the chance to replace the scene.
    world.Step();
    EXPECT_EQ(Active(), "Bonus2") << "a bonus scene's level manager must not replace it";
    EXPECT_TRUE(BonusLevelLoader::IsOnBonusLevel());

    // Leaving a bonus level does not advance the level order, so the stored index stays at 1.
    Hub().OnLoadNextScene.Raise();
    world.Step();
    EXPECT_EQ(Active(), "Level1");
    EXPECT_EQ(Stored(GameConstants::PrefsCurrentScene), 1);
}

TEST_F(LevelSequence, RestartOnABonusLevelAlsoReturnsToTheStoredLevel) {
    save->SetInt(GameConstants::PrefsCurrentScene, 4);
    // The bonus scene is entered by name, so the way back cannot depend on LoadBonusLevel having
    // run.
    Enter("Bonus0");
    Hub().OnRestartScene.Raise();
    world.Step();
    EXPECT_EQ(Active(), "Level4");
}
