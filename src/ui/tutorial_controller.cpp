/*
 * Shows the tutorial only while it has not been passed and ends it at the first sword hit. Awake
 * chooses between switching the whole object off and listening for that hit, which leads to Pass.
 */
#include "ui/tutorial_controller.h"

#include "core/observer.h"
#include "platform/routine/routine.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

bool TutorialController::Passed() { return GameConstants::StoredTutorialPassed.Read() == 1; }

void TutorialController::Awake() {
    if (Passed()) {
        // Before the hints wake: none of them is ever shown or subscribes.
        gameObject().SetActive(false);
        return;
    }
    if (Observer* hub = Observer::Instance()) onSwordHit = hub->OnSwordHit.Add([this](glm::vec3) { Pass(); });
}

void TutorialController::Start() { StartRoutine(OneFrame()); }

engine::Routine TutorialController::OneFrame() { co_await engine::NextFrame(); }

void TutorialController::Pass() {
    // Unsubscribing first makes this a one-time step: later hits neither write the store nor touch
    // the hints.
    onSwordHit.Reset();
    Prefs::Store().SetInt(GameConstants::PrefsIsTutorialPassed, 1);
    for (const auto& hint : {startUI, textUI, cursor})
        if (engine::GameObject* shown = hint.Get()) shown->SetActive(false);
}

}  // namespace game
