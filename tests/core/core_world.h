#pragma once
// A world with the game's core managers in its scene, and a log capture.

#include <gtest/gtest.h>

#include "core/observer.h"
#include "core/update_manager.h"
#include "core/useful_methods.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace game::testing {

struct CoreWorld : ::testing::Test {
    engine::LogCapture log;  // declared first: it outlives the world, which logs as it closes
    engine::World world;
    engine::GameObject& managers = world.CreateObject("Managers");
    UpdateManager& updateManager = managers.AddComponent<UpdateManager>();
    UsefulMethods& usefulMethods = managers.AddComponent<UsefulMethods>();
    Observer& hub = managers.AddComponent<Observer>();

    CoreWorld() { engine::Log::SetStderrEnabled(false); }
    ~CoreWorld() override { engine::Log::SetStderrEnabled(true); }

    double RealTime() const { return world.time().unscaledTime(); }
};

}  // namespace game::testing
