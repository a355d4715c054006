/*
 * Binds the tutorial components and their scene-set members to the names used by the content
 * registry.
 */
#include "ui/tutorial_types.h"

#include "enemies/striking_enemy.h"
#include "platform/content/field_bounds.h"
#include "player/player.h"
#include "player/player_hands.h"
#include "ui/hand_ui.h"
#include "ui/swipe_hand.h"
#include "ui/tutorial_controller.h"
#include "ui/tutorial_hand.h"

namespace game {

void RegisterTutorialTypes(engine::TypeRegistry& registry) {
    // The names are plain strings, independent of the C++ identifiers: renaming a member leaves
    // its content name unchanged, while editing a string changes what content must use.
    registry.AddComponent<TutorialController>("TutorialController")
        .Field("firstEnemy", &TutorialController::firstEnemy)
        .Field("hands", &TutorialController::hands)
        .Field("player", &TutorialController::player)
        .Field("startUI", &TutorialController::startUI)
        .Field("textUI", &TutorialController::textUI)
        .Field("cursor", &TutorialController::cursor);
    registry.AddComponent<TutorialHand>("TutorialHand");
    // period is the one field registered with bounds, 0.1 to 60.
    registry.AddComponent<SwipeHand>("SwipeHand")
        .Field("period", &SwipeHand::period, engine::Between(0.1, 60))
        .Field("hand", &SwipeHand::hand)
        .Field("handContainer", &SwipeHand::handContainer)
        .Field("start", &SwipeHand::start)
        .Field("end", &SwipeHand::end);
    registry.AddComponent<HandUI>("HandUI");
}

}  // namespace game
