#include "services/service_types.h"

#include "services/ad_manager.h"
#include "services/analytics_event_sender.h"
#include "services/analytics_initializer.h"
#include "services/banner_background.h"
#include "services/remote_logger.h"

namespace game {

// The unit identifiers, the SDK key and the log endpoint are not content fields: they come from the
// service settings only.
void RegisterServiceTypes(engine::TypeRegistry& registry) {
    registry.AddComponent<ADManager>("ADManager").Field("interFreezeTime", &ADManager::interFreezeTime);
    registry.AddComponent<BannerBackground>("BannerBackground");
    registry.AddComponent<AnalyticsInitializer>("AnalyticsInitializer");
    registry.AddComponent<AnalyticsEventSender>("AnalyticsEventSender");
    registry.AddComponent<RemoteLogger>("RemoteLogger");
}

}  // namespace game
