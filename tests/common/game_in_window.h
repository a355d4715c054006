#pragma once
// The shipped game in a window of its own, for the window's tests: a session
// over the shipped content on an in-memory save, and its view. A test that
// cannot get a display or a GL context fails in Open; it never skips.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_view.h"
#include "app/play_session.h"
#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"

namespace engine::testing {

struct GameInWindow {
    engine::MemoryPreferenceStore save;
    std::unique_ptr<app::PlaySession> session;
    std::unique_ptr<app::GameView> view;

    /// Starts the session and opens its view with `window`; call through ASSERT_NO_FATAL_FAILURE.
    void Open(const engine::WindowSettings& window) {
        engine::Log::SetStderrEnabled(false);
        app::SessionSettings settings;
        settings.content = BR_CONTENT_DIR;
        session = std::make_unique<app::PlaySession>(save, settings);
        ASSERT_TRUE(session->ok());
        std::string error;
        view = app::GameView::Open(session->world(), window, error);
        ASSERT_TRUE(view) << error;
    }
};

}  // namespace engine::testing
