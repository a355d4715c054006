/*
 * Passes one Initialize call to the world's haptics service at creation; without a Services system
 * there is nothing to call, so it only warns.
 */
#include "progression/vibration_initializer.h"

#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"

namespace game {

void VibrationInitializer::Awake() {
    auto* services = world().GetSystem<engine::Services>();
    if (!services) {
        engine::Log::Warning("VibrationInitializer: the world has no outside services; haptics stay off");
        return;
    }
    services->haptics().Initialize();
}

}  // namespace game
