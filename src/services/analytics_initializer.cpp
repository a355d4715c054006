/*
 * Brings up both SDKs from a single wake-up call; in a world without services it logs a warning
 * and starts neither.
 */
#include "services/analytics_initializer.h"

#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"

namespace game {

void AnalyticsInitializer::Awake() {
    auto* services = world().GetSystem<engine::Services>();
    if (!services) {
        engine::Log::Warning(
            "AnalyticsInitializer: no outside services in this world; nothing to initialise");
        return;
    }
    services->social().Initialize();
    services->analytics().Initialize();
}

}  // namespace game
