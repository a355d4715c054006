// The settings window, its stored switches, and the haptics start-up.

#include "progression/settings.h"
#include "platform/services/services.h"
#include "platform/ui/image.h"
#include "progression/game_constants.h"
#include "progression/vibration_initializer.h"
#include "progression_world.h"

using namespace game;
using game::testing::ProgressionWorld;

namespace {

// The fixture builds a settings window in code on top of the level scene, with the switches kept
// in the in-memory save. Its tests open the window, act through a click, a window method or the
// hub's win event, and compare the stored switch with the label and button colour. The widget
// pointers are null until Open has run. The last test stands apart: it uses its own world with a
// services system to check the haptics start-up.
struct SettingsWindow : ProgressionWorld {
    engine::GameObject* panel = nullptr;
    engine::Button* soundButton = nullptr;
    engine::Text* soundText = nullptr;
    Settings* settings = nullptr;

    // Builds the level first so that the hub exists, then the window. The root stays inactive
    // while its parts are attached. The panel is switched off by itself, so activating the root
    // later does not open it.
    Settings& Open() {
        MakeLevel();
        engine::GameObject& root = world.CreateObject("SettingsWindow");
        root.SetActive(false);
        panel = &world.CreateObject("Panel", &root.transform());
        panel->SetActive(false);
        engine::GameObject& button = world.CreateObject("Sound", &root.transform());
        button.AddComponent<engine::Image>();
        soundButton = &button.AddComponent<engine::Button>();
        soundText = &world.CreateObject("Label", &button.transform()).AddComponent<engine::Text>();
        settings = &root.AddComponent<Settings>();
        settings->field = panel;
        settings->soundButton = soundButton;
        settings->soundText = soundText;
        // Activation comes last so that the component starts with its panel, button and label
        // already assigned. The tests read the results right after this call, without stepping a
        // frame.
        root.SetActive(true);
        return *settings;
    }
    engine::Color SoundColour() const { return soundButton->GetComponent<engine::Image>()->color; }
};

}  // namespace

TEST_F(SettingsWindow, BothSettingsReadOffUntilTheWindowExistedOnce) {
    EXPECT_FALSE(Settings::IsSoundsEnabled());
    EXPECT_FALSE(Settings::IsHapticEnabled());
    Open();
    EXPECT_TRUE(Settings::IsSoundsEnabled());
    EXPECT_TRUE(Settings::IsHapticEnabled());
    EXPECT_EQ(soundText->text, "ON");
}

// A stored sound value of 0 already counts as initialised, so start-up skips both defaults. The
// haptic key stays absent instead of being written as 0.
TEST_F(SettingsWindow, HapticIsOnlyInitialisedTogetherWithSound) {
    save->SetInt(GameConstants::PrefsSoundsEnabled, 0);
    Open();
    EXPECT_FALSE(Settings::IsSoundsEnabled());
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsHapticEnabled));
    EXPECT_EQ(soundText->text, "OFF");
    EXPECT_EQ(SoundColour(), settings->offColor);
}

TEST_F(SettingsWindow, OpeningStopsGameTimeAndClosingRestoresOne) {
    Settings& window = Open();
    // Starting from 0.5 shows that closing sets the scale to 1 and does not bring back the earlier
    // value.
    world.time().SetTimeScale(0.5f);
    window.OpenSettings();
    EXPECT_TRUE(panel->activeSelf());
    const double before = world.time().time();
    world.StepFrames(30);
    // Exact comparison of doubles works here because a time scale of 0 adds nothing over the
    // thirty frames.
    EXPECT_EQ(world.time().time(), before);
    window.CloseSettings();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(world.time().timeScale(), 1.0f);
}

TEST_F(SettingsWindow, TogglingSoundTwiceComesBackOn) {
    Open();
    soundButton->Click();
    EXPECT_EQ(save->GetInt(GameConstants::PrefsSoundsEnabled), 0);
    EXPECT_EQ(soundText->text, "OFF");
    EXPECT_EQ(SoundColour(), settings->offColor);
    soundButton->Click();
    EXPECT_EQ(save->GetInt(GameConstants::PrefsSoundsEnabled), 1);
    EXPECT_EQ(soundText->text, "ON");
    EXPECT_EQ(SoundColour(), settings->onColor);
    EXPECT_TRUE(Settings::IsHapticEnabled()) << "the other switch is untouched";
}

TEST_F(SettingsWindow, AWonLevelRemovesTheSettingsAccess) {
    Settings& window = Open();
    hub->OnWinLevel.Raise();
    EXPECT_FALSE(window.gameObject().activeSelf());
}

TEST(VibrationInitializer, InitialisesTheWorldsHaptics) {
    engine::ServiceSettings serviceSettings;
    auto store = engine::PreferenceStore::InMemory();
    engine::World world;
    // The services must be in the world before the component is added, since the haptics are
    // expected to be initialised by the adding itself, with no step in between.
    auto& services = world.AddSystem<engine::Services>(serviceSettings, world.time(), *store);
    ASSERT_NE(services.recordingHaptics(), nullptr);
    EXPECT_FALSE(services.recordingHaptics()->IsInitialized());
    world.CreateObject("Haptics").AddComponent<game::VibrationInitializer>();
    EXPECT_TRUE(services.recordingHaptics()->IsInitialized());
}
