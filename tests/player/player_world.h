#pragma once
// A world with the game's managers, the upgrade tables, a scripted finger and
// a clock that can be run to a given time; the player's tests build on it.

#include <gtest/gtest.h>

#include <memory>

#include "core/observer.h"
#include "core/update_manager.h"
#include "core/useful_methods.h"
#include "platform/input/scripted_input.h"
#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/prefs.h"

namespace game::testing {

struct PlayerWorld : ::testing::Test {
    engine::LogCapture log;  // outlives the world, which logs as it closes
    engine::MemoryPreferenceStore store;
    Prefs::Scope prefs{store};
    engine::World world;
    engine::TweenEngine& tweens = engine::TweenEngine::Of(world);
    engine::ScriptedInput finger;
    engine::GameObject& managers = world.CreateObject("Managers");
    UpdateManager& updateManager = managers.AddComponent<UpdateManager>();
    UsefulMethods& usefulMethods = managers.AddComponent<UsefulMethods>();
    Observer& hub = managers.AddComponent<Observer>();
    std::shared_ptr<ProgressionData> tables = std::make_shared<ProgressionData>();

    PlayerWorld() {
        engine::Log::SetStderrEnabled(false);
        world.input().SetSource(&finger);
        // Level 0 of each upgrade: full health 3, half a point healed per sword hit.
        tables->playerHealthProgression = {{0, 3}};
        tables->damageMultiplierProgression = {{0, 0.5f}};
        tables->moneyBonusProgression = {{0, 0}};
        engine::GameObject& progressObject = world.CreateObject("Progress");
        progressObject.SetActive(false);
        progressObject.AddComponent<PlayerProgress>().progressionData = tables;
        progressObject.SetActive(true);
    }
    ~PlayerWorld() override {
        world.input().SetSource(nullptr);
        engine::Log::SetStderrEnabled(true);
    }

    /// Game seconds since the world began.
    double Now() const { return world.time().time(); }
    /// Steps headless frames until `seconds` of game time have passed since the world began.
    void RunUntil(double seconds) {
        while (world.time().time() < seconds - 1e-9) world.Step();
    }
    /// Steps headless frames for `seconds` more.
    void RunFor(double seconds) { RunUntil(Now() + seconds); }

    // Finger scripts by frame: the n-th frame from now samples exactly the
    // position given for it (keyframes sit a quarter frame either side, so the
    // sampling instant never falls on a slope).
    static constexpr double kFrame = 1.0 / 60;
    double FrameTime(int frame) const { return world.time().unscaledTime() + frame * kFrame; }
    void PressAt(int frame, glm::vec2 position) {
        finger.Press(FrameTime(frame) - 0.5 * kFrame, position);
        finger.MoveTo(FrameTime(frame) + 0.25 * kFrame, position);
    }
    void MoveAt(int frame, glm::vec2 position) {
        finger.MoveTo(FrameTime(frame) - 0.25 * kFrame, position);
        finger.MoveTo(FrameTime(frame) + 0.25 * kFrame, position);
    }
    void ReleaseAt(int frame) { finger.Release(FrameTime(frame) - 0.5 * kFrame); }
    /// Press next frame at `from`, reach `to` in `frames` even steps, release the frame after.
    void DragFrames(glm::vec2 from, glm::vec2 to, int frames) {
        PressAt(1, from);
        for (int i = 1; i <= frames; ++i) MoveAt(1 + i, glm::mix(from, to, float(i) / float(frames)));
        ReleaseAt(frames + 2);
    }
};

}  // namespace game::testing
