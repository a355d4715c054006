#pragma once
// The hint hand of the first level: it points at the enemies each time the
// player reaches a waypoint, and goes away for good at the first sword hit.

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace game {

class ControlPoint;

class TutorialHand : public engine::Component {
    ENGINE_COMPONENT(TutorialHand)
public:
    /// Hides the hand until a waypoint is reached; subscribes to waypoints and sword hits.
    void Awake() override;
    /// Shows the hand, whatever the waypoint.
    void Activate(ControlPoint& controlPoint);

private:
    /// The player has cut once: the hand is hidden and never shown again in this scene.
    void HideForGood();

    engine::Subscription onPointStarted, onSwordHit;
};

}  // namespace game
