/*
 * Toggles the hint hand from hub events, which must still reach it while its object is inactive.
 */
#include "ui/tutorial_hand.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"

namespace game {

void TutorialHand::Awake() {
    gameObject().SetActive(false);
    Observer* hub = Observer::Instance();
    if (!hub) return;
    onPointStarted = hub->OnPointStarted.Add([this](ControlPoint& point) { Activate(point); });
    onSwordHit = hub->OnSwordHit.Add([this](glm::vec3) { HideForGood(); });
}

void TutorialHand::Activate(ControlPoint&) { gameObject().SetActive(true); }

void TutorialHand::HideForGood() {
    // Without this, the next waypoint would show the hand again.
    onPointStarted.Reset();
    gameObject().SetActive(false);
}

}  // namespace game
