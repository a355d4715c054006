#include "ui/start_button.h"

#include "core/observer.h"
#include "core/useful_methods.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"

namespace game {

void StartButton::Awake() {
    if (auto* button = GetComponent<engine::Button>())
        onClick_ = button->onClick.Add([this] { StartGame(); });
}

void StartButton::StartGame() {
    gameObject().SetActive(false);
    Observer* hub = Observer::Instance();
    UsefulMethods* delays = UsefulMethods::Instance();
    if (!hub || !delays) return;  // both lookups have logged what is missing
    // Only the handlers held at the press hear this start; one that subscribes
    // in the next 0.1 s, or whose owner is destroyed meanwhile, does not.
    const auto heldAtPress = hub->OnStartGame.MarkNow();
    delays->DelayedCall(kStartDelay, [heldAtPress] {
        if (Observer* current = Observer::Instance()) current->OnStartGame.RaiseSubscribedBy(heldAtPress);
    });
}

}  // namespace game
