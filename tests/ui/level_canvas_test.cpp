// The level canvas of the shipped content: the display and the level-end
// window are wired and laid out on the 1080 x 1920 screen, their buttons do
// not cover each other, and the window pays a won level's reward through them.
// Their content fields are read by name, and bad values are named by pointer.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/game_content.h"
#include "app/play_session.h"
#include "core/observer.h"
#include "platform/content/content.h"
#include "platform/content/content_files.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "ui/level_progress_bar.h"
#include "ui/player_progress_viewer.h"
#include "ui/rewarded_multiplier_indicator.h"
#include "ui/shuriken_skill_button.h"
#include "ui/start_button.h"
#include "ui/win_panel.h"

using namespace game;

namespace {

struct LevelCanvas : ::testing::Test {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    std::unique_ptr<app::PlaySession> session;

    LevelCanvas() { engine::Log::SetStderrEnabled(false); }
    ~LevelCanvas() override {
        session.reset();
        engine::Log::SetStderrEnabled(true);
    }
    /// The second level on screen, before its start button is pressed.
    void OpenLevel2() {
        save->SetInt(GameConstants::PrefsCurrentScene, 1);
        save->SetInt(GameConstants::PrefsCurrentUILevel, 2);
        app::SessionSettings settings;
        settings.content = BR_CONTENT_DIR;
        session = std::make_unique<app::PlaySession>(*save, settings);
        ASSERT_TRUE(session->ok());
        ASSERT_TRUE(session->WaitForLevel());
        ASSERT_EQ(session->world().activeScene().name(), "Level2");
        session->world().Step();  // the level's components start
    }
    template <class T>
    T& Find() {
        T* found = session->world().FindObjectOfType<T>(true);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    static engine::ScreenRect Rect(const engine::Component& component) {
        return component.GetComponent<engine::RectTransform>()->screenRect();
    }
};

bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

using Buttons = std::vector<std::pair<const char*, engine::ScreenRect>>;

/// Every button lies on the screen, big enough to hit, and none covers another of its group.
void ExpectApart(const Buttons& buttons) {
    const engine::ScreenRect screen{{0, 0}, {1080, 1920}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& [name, rect] = buttons[i];
        EXPECT_TRUE(screen.Contains(rect.min) && screen.Contains(rect.max)) << name;
        EXPECT_GT(rect.size().x, 100) << name;
        EXPECT_GT(rect.size().y, 60) << name;
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(Overlap(rect, buttons[j].second)) << name << " and " << buttons[j].first;
    }
}

TEST_F(LevelCanvas, TheButtonsOnScreenTogetherLieApart) {
    OpenLevel2();
    const auto& indicator = Find<RewardedMultiplierIndicator>();
    const auto& panel = Find<WinPanel>();
    // In play.
    ExpectApart(
        {{"start", Rect(Find<StartButton>())}, {"shuriken", Rect(*Find<ShurikenSkillButton>().shurikenBtn)}});
    // At the level's end, over the game-over panel's shade (which covers the display).
    ExpectApart({{"get reward", Rect(*indicator.getRewardButton)},
                 {"no thanks", Rect(*indicator.noThanksButton)},
                 {"next", Rect(*panel.nextBtn->GetComponent<engine::Button>())},
                 {"restart", Rect(*panel.restartBtn->GetComponent<engine::Button>())}});
}

TEST_F(LevelCanvas, TheWindowIsWiredToTheLevelAndPaysItsRewardThroughNoThanks) {
    OpenLevel2();
    engine::World& world = session->world();
    const auto& viewer = Find<PlayerProgressViewer>();
    ASSERT_TRUE(viewer.levelProgressBar) << "the window reaches the display's level bar";
    EXPECT_EQ(viewer.levelProgressBar->MaxValue(), float(PlayerProgress::GetCurrentLevelEnemies().size()));
    EXPECT_TRUE(viewer.levelProgressBar->gameObject().activeInHierarchy())
        << "the level bar is on screen in play";
    const int reward = PlayerProgress::RewardForCurrentLevel();
    ASSERT_GT(reward, 0);
    const int before = save->GetInt(GameConstants::PrefsMoney, 0);

    // The world steps without the autoplay player, so only these presses happen.
    Observer* hub = session->hub();
    ASSERT_NE(hub, nullptr);
    hub->OnStartGame.Raise();
    hub->CallOnWinLevel();
    world.StepSeconds(3.0);
    const auto& indicator = Find<RewardedMultiplierIndicator>();
    ASSERT_TRUE(indicator.noThanksButton->gameObject().activeInHierarchy());
    indicator.noThanksButton->OnPointerClick();
    EXPECT_EQ(save->GetInt(GameConstants::PrefsMoney, 0) - before, reward);
    world.StepFrames(2);
    EXPECT_EQ(world.activeScene().name(), "Level3");
}

}  // namespace

namespace {

TEST(HudContent, DesignersWriteTheFieldsByTheirNamesAndABadSmoothingIsNamedAtItsPointer) {
    engine::LogCapture log;
    engine::TypeRegistry registry;
    app::RegisterContentTypes(registry);
    engine::MemoryContentFiles files;
    files.Set("templates/ui/Needle.json", R"({"name": "Needle", "components": [
        {"type": "Slider", "minValue": -180, "maxValue": 180},
        {"type": "DirectionalIndicator_Slider", "maxAngle": 160, "step": 3}]})");
    files.Set("templates/ui/Bar.json", R"({"name": "Bar", "components": [
        {"type": "LevelProgressBar", "smoothType": "VisuallyOnly", "smoothDuration": -1,
         "fillDirection": "Reverted"}]})");
    engine::World world;
    engine::Content content(world, registry, files);
    engine::ContentErrors errors;
    content.ValidateFile("templates/ui/Needle.json", errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.all().front().ToString());
    content.ValidateFile("templates/ui/Bar.json", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.all()[0].file, "templates/ui/Bar.json");
    EXPECT_EQ(errors.all()[0].pointer, "/components/0/smoothDuration");
    EXPECT_EQ(errors.all()[0].message, "expected seconds of 0 or more, found -1");
}

}  // namespace
