// What Esc holds: the settings window where a scene has one, else the hub's pause, said on screen.

#include "app/pause_control.h"

#include <gtest/gtest.h>

#include "core/observer.h"
#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/scene/world.h"
#include "progression/prefs.h"
#include "progression/settings.h"

namespace {

// Toggles a PauseControl twice in a small world and checks the time scale, the hub's pause flag
// and the notice after each step, once without a settings window and once with one. The members
// are built from top to bottom: the store must exist before the preference scope that refers to
// it, and the world before the hub and the pause control.
struct PauseControlTest : ::testing::Test {
    engine::LogCapture log;
    engine::MemoryPreferenceStore store;
    game::Prefs::Scope prefs{store};
    engine::World world;
    game::Observer& hub = world.CreateObject("Managers").AddComponent<game::Observer>();
    app::PauseControl pause{world};
};

TEST_F(PauseControlTest, WithoutASettingsWindowTheHubPausesAndTheScreenSaysSo) {
    pause.Toggle();
    EXPECT_TRUE(hub.IsGamePaused);
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    EXPECT_NE(pause.notice().find("no settings window"), std::string::npos);
    pause.Toggle();
    EXPECT_FALSE(hub.IsGamePaused);
    EXPECT_EQ(world.time().timeScale(), 1.0f);
    EXPECT_TRUE(pause.notice().empty());
}

TEST_F(PauseControlTest, ASettingsWindowIsOpenedAndClosedInsteadOfTheHubsPause) {
    engine::GameObject& window = world.CreateObject("SettingsWindow");
    engine::GameObject& panel = world.CreateObject("Panel", &window.transform());
    // The panel starts closed, so the first toggle has to open it and the second to close it
    // again.
    panel.SetActive(false);
    window.AddComponent<game::Settings>().field = &panel;
    pause.Toggle();
    EXPECT_TRUE(panel.activeSelf());
    // Time stops in both tests; the flag staying false shows that the window did it here, not the
    // hub.
    EXPECT_FALSE(hub.IsGamePaused);
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    EXPECT_TRUE(pause.notice().empty());
    pause.Toggle();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(world.time().timeScale(), 1.0f);
}

}  // namespace
