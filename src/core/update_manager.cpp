#include "core/update_manager.h"

#include <fmt/format.h>

#include <exception>

#include "core/mono_cached.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace game {

namespace {

// Each entry is guarded the way the engine guards its own per-component calls:
// one component that throws is logged and the walk goes on with the next.
template <void (MonoCached::*Call)()>
void WalkGuarded(UpdateList& list, const char* what) {
    list.Walk([what](MonoCached& component) {
        try {
            (component.*Call)();
        } catch (const std::exception& e) {
            engine::Log::Exception(e.what(), fmt::format("{}.{} on '{}'", component.TypeName(), what,
                                                         component.gameObject().name));
        } catch (...) {
            engine::Log::Exception("unknown exception", fmt::format("{}.{}", component.TypeName(), what));
        }
    });
}

}  // namespace

void UpdateManager::Awake() { world().time().targetFrameRate = kTargetFrameRate; }

void UpdateManager::Update() {
    WalkGuarded<&MonoCached::CallCustomUpdate>(MonoCached::customUpdates, "CustomUpdate");
}

void UpdateManager::FixedUpdate() {
    WalkGuarded<&MonoCached::CallCustomFixedUpdate>(MonoCached::customFixedUpdates, "CustomFixedUpdate");
}

void UpdateManager::LateUpdate() {
    WalkGuarded<&MonoCached::CallCustomLateUpdate>(MonoCached::customLateUpdates, "CustomLateUpdate");
}

}  // namespace game
