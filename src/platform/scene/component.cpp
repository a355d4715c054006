/*
 * Ties a component to its object's world, which refreshes it when its enabled flag changes and
 * runs its routines under its id.
 */
#include "platform/scene/component.h"

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine {

// Of the fields here only the enabled flag carries over, so a copy starts with no object, neither
// awoken nor started.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an object there is no world to reach, so only the flag changes.
    if (gameObject_) world().RefreshComponent(*this);
}

bool Component::isActiveAndEnabled() const { return enableCalled_; }

RoutineHandle Component::StartRoutine(Routine routine) {
    // An inactive object runs no routines, as it would stop them at once.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return {};
    return world().routines().Start(std::move(routine), id());
}
void Component::StopRoutine(RoutineHandle handle) { world().routines().Stop(handle); }
void Component::StopAllRoutines() { world().routines().StopAllOf(id()); }

}  // namespace engine
