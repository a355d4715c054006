#pragma once
// The fixture of the end-to-end tests: a play session on the shipped content
// over an in-memory save (which can be given progress before the run starts),
// the autoplay player at the controls, and small helpers to step it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/play_session.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"

namespace e2e {

struct E2E : ::testing::Test {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    std::unique_ptr<app::PlaySession> session;

    E2E() { engine::Log::SetStderrEnabled(false); }
    ~E2E() override {
        session.reset();
        engine::Log::SetStderrEnabled(true);
    }

    app::ShopChoice shop = app::ShopChoice::None;  ///< what the player does between levels
    std::string clockStart;                        ///< the local time a run starts at; empty: the system's

    /// Builds the session and steps through start-up to the stored level.
    void Start(float skill, app::AfterWin afterWin = app::AfterWin::Next,
               app::AdsChoice ads = app::AdsChoice::Skip, unsigned seed = 1) {
        Open(skill, afterWin, ads, seed);
        ASSERT_TRUE(session->ok()) << FirstError();
        ASSERT_TRUE(session->WaitForLevel()) << FirstError();
    }
    /// Builds the session on its start-up scene; nothing has stepped yet.
    void Open(float skill, app::AfterWin afterWin = app::AfterWin::Next,
              app::AdsChoice ads = app::AdsChoice::Skip, unsigned seed = 1) {
        app::SessionSettings settings;
        settings.seed = seed;
        settings.content = BR_CONTENT_DIR;
        settings.autoplay.skill = skill;
        settings.autoplay.afterWin = afterWin;
        settings.autoplay.ads = ads;
        settings.autoplay.shop = shop;
        settings.levelTimeLimit = 60;
        settings.clockStart = clockStart;
        session = std::make_unique<app::PlaySession>(*save, settings);
    }
    /// Steps until `done` holds or `seconds` of game time have passed; true when it held.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const double until = world().time().time() + seconds;
        while (!done()) {
            if (world().time().time() >= until) return false;
            session->Step();
        }
        return true;
    }
    void StepFor(double seconds) {
        StepUntil([] { return false; }, seconds);
    }
    engine::World& world() { return session->world(); }
    std::string Scene() { return world().activeScene().name(); }
    int Activations() { return world().sceneManager().activations(); }
    std::string FirstError() const {
        for (const auto& line : log.lines)
            if (line.type == engine::LogType::Error || line.type == engine::LogType::Exception)
                return line.text;
        return "";
    }
};

}  // namespace e2e
