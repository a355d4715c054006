// Level palettes: the stored palette dresses a scene as it is created, and wins
// step through the cycle.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/observer.h"
#include "flow/level_palette_changer.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/scene/world.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {
namespace {

using engine::Color;
using engine::Material;
using engine::MaterialRef;

// Loads a scene built in code against an in-memory save, then reads the outcome from the render
// settings, the pieces' shared materials and the stored keys. The scene builder hands the
// fixture's step and palette list to the changer on each load, so a test alters those fields, or
// the stored index, before it calls Enter. Win then raises the hub's win event, and the stored
// progress and index show what the changer counted. The palettes made here differ in one channel
// per colour and in their materials, so a comparison tells which of them was applied.
std::shared_ptr<LevelPalette> PaletteNumber(int i) {
    const float shade = 0.1f * float(i + 1);
    auto made = std::make_shared<LevelPalette>();
    LevelPalette& palette = *made;
    palette.fogColor = Color(shade, 0.5f, 0.5f, 1);
    palette.ambientSkyColor = Color(0.5f, shade, 0.5f, 1);
    palette.ambientGroundColor = Color(0.5f, 0.5f, shade, 1);
    palette.sky = std::make_shared<Material>("Sky" + std::to_string(i));
    palette.ground = std::make_shared<Material>("Ground" + std::to_string(i));
    return made;
}

// Members are destroyed in reverse order, so the world goes before the prefs scope, and the scope
// before the save it refers to. Keep that order when adding fields.
struct Palettes : ::testing::Test {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    Prefs::Scope useSave{*save};
    engine::World world;
    engine::RenderSettings& look = world.AddSystem<engine::RenderSettings>();
    MaterialRef placed = std::make_shared<Material>("Placed");
    int step = 3;
    std::vector<std::shared_ptr<LevelPalette>> palettes = {PaletteNumber(0), PaletteNumber(1)};

    Palettes() {
        engine::Log::SetStderrEnabled(false);
        // The builder runs at load time and captures the fixture, so it sees whatever step and
        // palettes hold at that moment, not what they held at construction.
        world.sceneManager().AddToBuildList("Level", [this](engine::Scene& scene) { return Build(scene); });
    }
    ~Palettes() override { engine::Log::SetStderrEnabled(true); }

    engine::MeshRenderer& Piece(engine::Scene& scene, engine::GameObject& parent, const std::string& name) {
        engine::GameObject& piece = scene.CreateObject(name);
        piece.transform().SetParent(&parent.transform());
        auto& renderer = piece.AddComponent<engine::MeshRenderer>();
        // All pieces share one material object, which lets the tests compare pointers to see
        // whether a piece was repainted.
        renderer.SetSharedMaterial(placed);
        return renderer;
    }

    // "Grounds" holds three groups of two pieces; "Scenery" is laid out the
    // same way but its name lacks the mark.
    bool Build(engine::Scene& scene) {
        scene.CreateObject("Managers").AddComponent<Observer>();
        for (const char* rootName : {"Grounds", "Scenery"}) {
            engine::GameObject& root = scene.CreateObject(rootName);
            for (int group = 0; group < 3; ++group) {
                engine::GameObject& holder = scene.CreateObject("Group" + std::to_string(group));
                holder.transform().SetParent(&root.transform());
                for (const char* piece : {"First", "Second"}) Piece(scene, holder, piece);
            }
        }
        // The step and the palettes are assigned after the component exists, so code that runs
        // inside AddComponent would still see the defaults.
        auto& changer = scene.CreateObject("Palettes").AddComponent<LevelPaletteChanger>();
        changer.changePaletteLevelStep = step;
        changer.palettes = palettes;
        return true;
    }

    // ASSERT_TRUE needs a void function, and on failure it leaves only this helper, so the calling
    // test runs on.
    void Enter() {
        ASSERT_TRUE(world.sceneManager().LoadNow("Level"));
        world.Step();
    }
    LevelPaletteChanger& Changer() { return *world.FindObjectOfType<LevelPaletteChanger>(); }
    void Win() { Observer::Instance()->OnWinLevel.Raise(); }
    // The fallback of -100 is a value no test expects, so a key that was never written cannot pass
    // for a stored 0.
    int Stored(std::string_view key) { return save->GetInt(key, -100); }
    const Material* MaterialOf(const std::string& root, int group, int piece) {
        engine::Transform& holder = world.activeScene().Find(root)->transform().GetChild(std::size_t(group));
        return holder.GetChild(std::size_t(piece))
            .gameObject()
            .GetComponent<engine::Renderer>()
            ->sharedMaterial();
    }
};

TEST_F(Palettes, WinsCountTowardsTheNextPaletteAndTheCycleWraps) {
    Enter();
    struct Case {
        int win, progress, index;
    };
    // With a step of 3, wins 1 and 2 only raise the progress. Win 3 resets it to 0 and moves to
    // index 1, and win 6 would reach index 2, which wraps to 0 because there are two palettes.
    for (auto [win, progress, index] :
         {Case{1, 1, 0}, {2, 2, 0}, {3, 0, 1}, {4, 1, 1}, {5, 2, 1}, {6, 0, 0}}) {
        Win();
        EXPECT_EQ(Stored(GameConstants::PrefsNextPaletteProgress), progress) << "win " << win;
        EXPECT_EQ(Stored(GameConstants::PrefsCurrentPaletteIndex), index) << "win " << win;
    }
    EXPECT_EQ(log.Count("update palette indexes. progress == 0. palette index == 1"), 1);
    EXPECT_EQ(log.Count("update palette indexes. progress == 0. palette index == 0"), 1);
}

TEST_F(Palettes, TheStoredPaletteDressesTheSceneAndOnlyTheGroundPieces) {
    // The index must be in the save before the load, because the palette is applied while the
    // scene comes up.
    save->SetInt(GameConstants::PrefsCurrentPaletteIndex, 1);
    Enter();
    EXPECT_EQ(Changer().AppliedPalette(), 1);
    EXPECT_TRUE(look.fog);
    EXPECT_EQ(look.fogColor, palettes[1]->fogColor);
    EXPECT_EQ(look.ambientSkyColor, palettes[1]->ambientSkyColor);
    EXPECT_EQ(look.ambientGroundColor, palettes[1]->ambientGroundColor);
    EXPECT_EQ(look.skybox, palettes[1]->sky);
    // One ground per group, so 3 of the 12 pieces in the scene.
    EXPECT_EQ(Changer().grounds.size(), 3u);
    for (int group = 0; group < 3; ++group) {
        EXPECT_EQ(MaterialOf("Grounds", group, 0), palettes[1]->ground.get()) << "group " << group;
        EXPECT_EQ(MaterialOf("Grounds", group, 1), placed.get()) << "only the first child is a ground piece";
        for (int piece : {0, 1}) EXPECT_EQ(MaterialOf("Scenery", group, piece), placed.get());
    }
}

TEST_F(Palettes, AChangeEarnedByAWinShowsFromTheNextLoadOn) {
    // A step of 1 makes a single win enough to move the index from 0 to 1.
    step = 1;
    Enter();
    EXPECT_EQ(Changer().AppliedPalette(), 0);
    Win();
    EXPECT_EQ(Changer().AppliedPalette(), 0) << "the scene keeps its look while it is played";
    EXPECT_EQ(look.fogColor, palettes[0]->fogColor);
    Enter();  // the restart
    EXPECT_EQ(Changer().AppliedPalette(), 1);
    EXPECT_EQ(look.fogColor, palettes[1]->fogColor);
    EXPECT_EQ(MaterialOf("Grounds", 0, 0), palettes[1]->ground.get());
}

TEST_F(Palettes, OddStoredValuesStillPickAPaletteOfTheCycle) {
    // With two palettes, 5 shows 5 % 2 = 1 and 2 shows 0. The remainder alone would not do for -3,
    // since -3 % 2 is -1 in C++.
    struct Case {
        int stored, shown;
    };
    // An index from content with more palettes wraps; a negative one is damage and reads as 0.
    for (auto [stored, shown] : {Case{5, 1}, {2, 0}, {-3, 0}}) {
        save->SetInt(GameConstants::PrefsCurrentPaletteIndex, stored);
        Enter();
        EXPECT_EQ(Changer().AppliedPalette(), shown) << "stored " << stored;
        EXPECT_EQ(look.fogColor, palettes[std::size_t(shown)]->fogColor) << "stored " << stored;
    }
}

TEST_F(Palettes, ASceneWithoutPalettesKeepsItsLookAndStillCountsWins) {
    palettes.clear();
    step = 1;
    Enter();
    // -1 means that no palette was applied, which differs from index 0.
    EXPECT_EQ(Changer().AppliedPalette(), -1);
    EXPECT_FALSE(look.fog);
    EXPECT_EQ(MaterialOf("Grounds", 0, 0), placed.get());
    Win();
    // The win must have written both keys, as the fallback of -100 would show otherwise. With no
    // palettes to step through, the index stays at 0.
    EXPECT_EQ(Stored(GameConstants::PrefsCurrentPaletteIndex), 0);
    EXPECT_EQ(Stored(GameConstants::PrefsNextPaletteProgress), 0);
}

}  // namespace
}  // namespace game
