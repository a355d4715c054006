#pragma once
// A sliceable obstacle of a waypoint (a crate, a block). For now this is only
// the base the route relies on: the waypoint counts an obstacle as cleared
// when `OnSliced` is raised. The cutting itself builds on this class.

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace game {

class Obstacle : public engine::Component {
    ENGINE_COMPONENT(Obstacle)
public:
    Obstacle() = default;
    Obstacle(const Obstacle&) = default;
    ~Obstacle() override;

    /// Raised once, when the obstacle's pieces have fallen apart; its waypoint counts it.
    engine::Event<> OnSliced;
};

}  // namespace game
