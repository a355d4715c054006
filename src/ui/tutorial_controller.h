#pragma once
// The tutorial of the first level: the hint hand, the swipe hint and the
// pulsing marker are its children. It is shown until the player's first sword
// hit, which stores "tutorialPassed"; a level that holds it after that (a
// restart, a later round of the level list) shows none of it. It never holds
// the game back: every hint only draws, and the level plays as without it.

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"

namespace game {

class Player;
class PlayerHands;
class StrikingEnemy;

class TutorialController : public engine::Component {
    ENGINE_COMPONENT(TutorialController)
public:
    // Set in the scene; the hints find their own way, so these only name the cast.
    engine::Handle<StrikingEnemy> firstEnemy;
    engine::Handle<PlayerHands> hands;
    engine::Handle<Player> player;
    engine::Handle<engine::GameObject> startUI;  ///< hint over the start screen; hidden at the first hit
    engine::Handle<engine::GameObject> textUI;   ///< the hint's words; hidden at the first hit
    engine::Handle<engine::GameObject> cursor;   ///< the swipe hint; hidden at the first hit

    /// Once "tutorialPassed" is stored, hides itself and every hint below it for good.
    void Awake() override;
    void Start() override;

    /// True once "tutorialPassed" is stored.
    static bool Passed();

private:
    engine::Routine OneFrame();
    /// The first sword hit: the lesson is learnt.
    void Pass();

    engine::Subscription onSwordHit;
};

}  // namespace game
