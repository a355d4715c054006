/*
 * Shows the backdrop only once the ad network reports itself initialised, checking on waking and
 * once more after a delay.
 */
#include "services/banner_background.h"

#include "core/useful_methods.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"

namespace game {

bool BannerBackground::NetworkInitialized() const {
    auto* services = world().GetSystem<engine::Services>();
    return services && services->ads().IsInitialized();
}

void BannerBackground::Awake() {
    gameObject().SetActive(false);
    if (NetworkInitialized()) gameObject().SetActive(true);
    UsefulMethods* delays = UsefulMethods::Instance();
    if (!delays) return;
    const engine::Handle<engine::GameObject> self(gameObject());
    const engine::Handle<BannerBackground> me(this);
    // The object may be gone when the delay ends, so the callback holds handles and tests both
    // before use.
    delays->DelayedCall(CheckDelay, [self, me] {
        if (self && me && me->NetworkInitialized()) self->SetActive(true);
    });
}

}  // namespace game
