// Three levels from a fresh save as the autoplay player plays them: the
// tutorial on the first level only, the palette moving on after the
// configured number of wins, and effect sheets playing in the fight.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "e2e/play_fixture.h"
#include "effects/animation_uv.h"
#include "flow/level_palette_changer.h"
#include "platform/render/render_settings.h"
#include "progression/game_constants.h"
#include "ui/swipe_hand.h"
#include "ui/tutorial_hand.h"

namespace e2e {
namespace {

using namespace game;
using app::LevelOutcome;

/// What each level looked like while it was played.
struct LevelLook {
    std::string scene;
    int palette = -2;           // the palette the level was dressed in, -1: none
    engine::Color fog{0};       // the fog colour it was drawn with
    long hintHandFrames = 0;    // frames the tutorial's hint hand was shown
    long swipeHintFrames = 0;   // frames the swipe hint was drawn
    long sheetCellsPlayed = 0;  // cells the effect sheets moved on, summed over them
};

class LookWatcher : public app::FrameWatcher {
public:
    explicit LookWatcher(engine::World& world) : world_(world) {}
    std::vector<LevelLook> levels;

    void AfterStep() override {
        if (world_.sceneManager().activations() != activations_) NewScene();
        if (levels.empty()) return;
        LevelLook& look = levels.back();
        if (const auto* hand = world_.FindObjectOfType<TutorialHand>(true))
            look.hintHandFrames += hand->gameObject().activeInHierarchy();
        if (const auto* hint = world_.FindObjectOfType<SwipeHand>()) look.swipeHintFrames += hint->Showing();
        sheets_.clear();
        world_.activeScene().FindObjectsOfType(sheets_);
        for (const AnimationUV* sheet : sheets_) {
            const glm::vec2 cell = sheet->offset;
            auto [seen, fresh] = lastCell_.try_emplace(sheet, cell);
            if (!fresh && seen->second != cell) ++look.sheetCellsPlayed;
            seen->second = cell;
        }
    }

private:
    void NewScene() {
        activations_ = world_.sceneManager().activations();
        lastCell_.clear();
        const auto* changer = world_.FindObjectOfType<LevelPaletteChanger>();
        if (!changer) return;  // the start-up scene
        LevelLook look;
        look.scene = world_.activeScene().name();
        look.palette = changer->AppliedPalette();
        look.fog = world_.GetSystem<engine::RenderSettings>()->fogColor;
        levels.push_back(look);
    }

    engine::World& world_;
    int activations_ = -1;
    std::vector<AnimationUV*> sheets_;
    std::map<const AnimationUV*, glm::vec2> lastCell_;
};

TEST_F(E2E, ThreeLevelsFromAFreshSaveShowTheTutorialOnceAndMoveThePaletteOn) {
    Start(1);
    LookWatcher watcher(world());
    session->AddFrameWatcher(&watcher);
    watcher.AfterStep();  // the first level is on screen already
    for (int i = 0; i < 3; ++i) {
        const app::LevelResult level = session->PlayLevel();
        ASSERT_EQ(level.outcome, LevelOutcome::Won) << level.scene << ": the tutorial must not hold it back";
    }
    session->RemoveFrameWatcher(&watcher);
    ASSERT_GE(watcher.levels.size(), 3u);
    const std::vector<LevelLook>& seen = watcher.levels;
    EXPECT_EQ(seen[0].scene, "Level1");
    EXPECT_GT(seen[0].hintHandFrames, 0) << "the hint hand shows at the first waypoint";
    EXPECT_GT(seen[0].swipeHintFrames, 0);
    EXPECT_EQ(save->GetInt(GameConstants::PrefsIsTutorialPassed, 0), 1);
    for (int i : {1, 2}) {
        EXPECT_EQ(seen[i].hintHandFrames, 0) << seen[i].scene;
        EXPECT_EQ(seen[i].swipeHintFrames, 0) << seen[i].scene;
    }
    // Two wins share a palette, so the third level wears the next one.
    EXPECT_EQ(seen[0].palette, 0);
    EXPECT_EQ(seen[1].palette, 0);
    EXPECT_EQ(seen[2].palette, 1);
    EXPECT_NE(seen[2].fog, seen[0].fog);
    EXPECT_EQ(save->GetInt(GameConstants::PrefsNextPaletteProgress, -1), 1);
    for (int i : {0, 1, 2})
        EXPECT_GT(seen[i].sheetCellsPlayed, 0) << seen[i].scene << ": the blood splashes play their sheets";
    EXPECT_EQ(FirstError(), "");
}

TEST_F(E2E, TheShippedPalettesDifferInFogSkyAndAmbientLight) {
    Start(1);
    const auto* changer = world().FindObjectOfType<LevelPaletteChanger>();
    ASSERT_NE(changer, nullptr);
    const auto& palettes = changer->palettes;
    ASSERT_GE(palettes.size(), 4u);
    // Apart by at least a tenth in some channel: a step a player sees.
    const auto apart = [](engine::Color a, engine::Color b) {
        const glm::vec3 difference = glm::abs(glm::vec3(a) - glm::vec3(b));
        return std::max({difference.x, difference.y, difference.z}) >= 0.1f;
    };
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        ASSERT_TRUE(palettes[i] && palettes[i]->sky && palettes[i]->ground) << "palette " << i;
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_TRUE(apart(palettes[i]->fogColor, palettes[j]->fogColor)) << i << " and " << j;
            EXPECT_TRUE(apart(palettes[i]->sky->color, palettes[j]->sky->color)) << i << " and " << j;
            EXPECT_TRUE(apart(palettes[i]->ambientSkyColor, palettes[j]->ambientSkyColor))
                << i << " and " << j;
        }
    }
}

}  // namespace
}  // namespace e2e
