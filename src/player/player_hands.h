#pragma once
// The two first-person hands in front of the camera: the katana hand, which
// carries the sword, and the shuriken hand, which is the shuriken launcher.
// Turns touch input into attacks:
//   - a swipe throws the katana hand through a scripted 0.6 s stroke with the
//     sword's colliders live, dead from 0.4 s to 0.6 s, and live again at rest;
//   - a short tap with the katana is a fake swipe: a small downward cut;
//   - a touch held longer than `attackDelay` makes the katana follow the finger;
//   - a tap with the shuriken selected throws one at the touched point;
//   - the shuriken skill shows the shuriken hand, throws a volley, hides it.
// Driven by the engine's own per-frame call, not by the update lists.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "core/weapon_type.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"
#include "player/swipe_data.h"
#include "weapons/shuriken_gun.h"

namespace game {

class PlayerHands : public engine::Component {
    ENGINE_COMPONENT(PlayerHands)
public:
    static constexpr float kStrokeDistance = 2;          ///< units the cut travels each side of its centre
    static constexpr float kSelectionPanelPercent = 15;  ///< bottom strip of the screen, percent of height
    static constexpr float kKatanaHideDrop = 5;          ///< units the katana sinks when put away
    static constexpr float kShurikenHideDrop = 3;        ///< units the shuriken hand sinks when put away

    // Set in the scene or template.
    engine::Handle<engine::Camera> rayHelper;                   ///< maps the finger to a point in hold mode
    engine::Handle<ShurikenGun> shurikenHand;                   ///< the shuriken launcher
    engine::Handle<engine::Transform> katanaHandPositionPivot;  ///< outer pivot: strokes move and turn it
    engine::Handle<engine::Transform> katanaHandRotationPivot;  ///< inner pivot: the wrist turn of a stroke
    engine::Handle<engine::Transform> katanaAttackPlace;        ///< strokes are placed around this point
    std::vector<engine::Handle<engine::Collider>> swordColliders;  ///< switched by strokes
    bool moveToIdlePosition = true;    ///< ease back to the rest pose when no touch is held
    float distanceFromCamera = 1.5f;   ///< units in front of `rayHelper` where hold mode follows the finger
    float movementInterpolation = 10;  ///< per second: easing rate of the per-frame blends
    glm::vec3 rotationOffset{0};       ///< Euler degrees added to the hold-mode turn
    float attackDelay = 0.2f;          ///< s a touch is held before it is a hold; wait of the tap routines
    engine::Handle<engine::GameObject> skillFlash;  ///< shown while the shuriken skill is under way; optional

    /// The weapon in hand; changes only through `ChangeWeapon`.
    WeaponType CurrentWeapon() const { return currentWeapon; }
    bool AttacksBySwipe() const { return attacksBySwipe; }  ///< a stroke is under way
    bool AttacksByHold() const { return attacksByHold; }    ///< the katana follows the finger

    /// Records the rest poses, hides the shuriken hand, subscribes to the hub and the swipes.
    void Awake() override;
    void Start() override;
    /// Releases, presses, hold mode and the blend back to rest.
    void Update() override;

    /// Puts `weapon` in hand, moving the hands in and out of view over 0.5 s.
    void ChangeWeapon(WeaponType weapon);
    /// One stroke along `swipe`; ignored over the interface, without the katana, or in hold mode.
    void AnimateHandsTowardsSwipe(const SwipeData& swipe);
    /// Shows the shuriken hand, throws at every target 0.5 s later, hides it 0.5 s after (real time).
    void ShurikenSkill(const std::vector<glm::vec3>& targetLocations);
    /// Readies a star and raises the shuriken hand over 0.5 s.
    void ShowHandWithShuriken();
    /// Lowers the shuriken hand over 0.5 s, then resets the launcher.
    void HideHandWithShuriken();
    /// True when the pointer lies in the bottom strip that holds the weapon selection panel.
    bool TouchIsOnSelectionPanel() const;

private:
    void HoldMovement(float dt);
    void BlendToIdle(float dt);
    void SetSwordColliders(bool enabled);
    void StopStroke();
    glm::vec3 StrokeCentre(float sideOffset) const;
    glm::quat AimRotation(const SwipeData& swipe) const;
    void Schedule(engine::Routine step);

    engine::Routine CutStep(glm::vec3 direction, float sideOffset);
    engine::Routine ReturnPositionStep();
    engine::Routine ReturnRotationStep();
    engine::Routine WristStep();
    engine::Routine WristReturnStep();
    engine::Routine FakeSwipe();
    engine::Routine FireShot();
    engine::Routine ShurikenSkillSequence(std::vector<glm::vec3> targets);
    void ShowSkillFlash(bool shown);

    glm::vec3 shurikenIdlePlace{0}, shurikenHidePlace{0};  // local space of the shuriken hand's parent
    glm::vec3 katanaIdlePlace{0}, katanaHidePlace{0};      // local space of the position pivot's parent
    glm::quat katanaIdleRotation{1, 0, 0, 0};              // rest local rotation of the position pivot
    glm::quat katanaLocalIdleRotation{1, 0, 0, 0};         // rest local rotation of the rotation pivot
    glm::vec3 mouseToScreen{0}, screenToWorld{0};          // scratch of the hold mode
    float attackDelayTimer = 0;
    WeaponType currentWeapon = WeaponType::Katana;
    bool attacksByHold = false;
    bool attacksBySwipe = false;
    std::vector<engine::RoutineHandle> attackAnimation;
    engine::Subscription onChangeWeapon, onShurikenSkill, onSwipe;
};

}  // namespace game
