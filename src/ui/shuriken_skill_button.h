#pragma once
// The shuriken skill: a button that throws shurikens at every living enemy
// of the current waypoint. Its uses last across levels and runs; with none
// left the button offers a rewarded ad that refills them.

#include <glm/vec3.hpp>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class ControlPoint;
class Enemy;

class ShurikenSkillButton : public engine::Component {
    ENGINE_COMPONENT(ShurikenSkillButton)
public:
    static constexpr float kAdCheckPeriod = 1.0f;  ///< real seconds between checks for a loaded ad
    static constexpr float kTargetRaise = 1.0f;    ///< units above a body's centre that a shuriken aims at

    engine::Handle<engine::Button> shurikenBtn;         ///< the skill button
    engine::Handle<engine::GameObject> rewardedImage;   ///< shown when no use is left
    engine::Handle<engine::Text> usesCounterText;       ///< the uses left
    int skillUsesLeft = 0;                              ///< see `SkillUsesLeft`
    std::vector<engine::Handle<Enemy>> enemiesOnPoint;  ///< the enemies of the current waypoint

    int SkillUsesLeft() const { return skillUsesLeft; }
    /// Stores the uses under "CurrentShurikenUses" and shows them, or the ad offer when none is left.
    void SetSkillUsesLeft(int uses);

    /// Makes room for a waypoint's enemies while the scene loads.
    void Awake() override;
    /// Wires the button and the hub, takes the stored uses (3 when absent); hidden on a bonus level.
    void Start() override;
    /// With uses: throws at the living enemies and spends one (nothing when none lives).
    /// Without: asks for the rewarded ad that refills them.
    void OnSkillBtn();
    /// The refill: three uses.
    void RestockShurikens();
    /// Keeps the enemies of the waypoint the player has just reached.
    void UpdateEnemies(ControlPoint& point);
    /// Takes the button off the screen.
    void HideButton();

private:
    engine::Routine WaitForRewardedAd();
    void SetInteractable(bool interactable);

    std::vector<glm::vec3> targets_;  // kept across presses
    engine::RoutineHandle waitingForAd_;
    engine::Subscription onClick_, onPointStarted_, onHideButton_;
};

}  // namespace game
