#include "core/mono_cached.h"

namespace game {

namespace {
constexpr std::size_t kInitialCapacity = 1000;
}

UpdateList MonoCached::customUpdates{kInitialCapacity};
UpdateList MonoCached::customFixedUpdates{kInitialCapacity};
UpdateList MonoCached::customLateUpdates{kInitialCapacity};

// A copy (a template instance) is a new component: it registers on its own activation.
MonoCached::MonoCached(const MonoCached& other) : engine::Component(other) {}

MonoCached::~MonoCached() {
    // The engine deactivates before destroying; this only guards against a
    // component freed some other way, so the lists never hold a dangling entry.
    Unregister();
}

void MonoCached::OnEnable() {
    Register();
    OnEnableCached();
}

void MonoCached::OnDisable() {
    Unregister();
    OnDisableCached();
}

void MonoCached::Register() {
    customUpdates.Add(*this);
    customFixedUpdates.Add(*this);
    customLateUpdates.Add(*this);
    registered_ = true;
}

void MonoCached::Unregister() {
    if (!registered_) return;
    customUpdates.Remove(*this);
    customFixedUpdates.Remove(*this);
    customLateUpdates.Remove(*this);
    registered_ = false;
}

}  // namespace game
