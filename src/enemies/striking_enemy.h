#pragma once
// Melee enemy: once its waypoint launches it, it runs to a spot in front of
// the player's camera, stands there and strikes on a period while the player
// is inside its trigger. A cut through its body stops it at once and kills
// it when the pieces are released.

#include "core/look_at_target.h"
#include "enemies/enemy.h"
#include "enemies/ragdoll.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "platform/animation/animator.h"
#include "platform/physics/physics_world.h"

namespace game {

class StrikingEnemy : public Enemy {
    ENGINE_COMPONENT(StrikingEnemy)
public:
    static constexpr float kSpotDistance = 6.0f;     ///< units in front of the camera the spot lies
    static constexpr float kSideOffsetRange = 1.5f;  ///< units either side of the spot
    static constexpr float kStandRadius = 1.0f;  ///< units from the spot within which it stands and strikes
    static constexpr float kStrikeLandDelay = 0.5f;  ///< seconds from the swing to the hit
    static constexpr const char* kPlayerTag = "Player";

    float attackPeriod = 1.0f;                                      ///< seconds between strikes
    float movementSpeed = 3.0f;                                     ///< units per second while running
    engine::Handle<engine::Animator> animator;                      ///< the body's animator
    engine::Handle<LookAtTarget> lookAtTarget;                      ///< head aiming
    engine::Handle<Ragdoll> ragdoll;                                ///< the body's ragdoll
    engine::Handle<SliceableRagdollParent> sliceableRagdollParent;  ///< the body's slicing
    glm::vec3 targetPlace{0};                  ///< where it runs to, recomputed every frame until it arrives
    bool hasArrived = false;                   ///< has stood at its spot; the spot is fixed from then on
    float targetSideOffset = 0;                ///< units right of the spot, drawn before the first frame
    engine::Ray groundRay;                     ///< scratch of the ground probe
    engine::RaycastHit hit;                    ///< scratch of the ground probe
    float downGroundRayLength = 5.0f;          ///< units the ground probe reaches
    engine::Handle<engine::Transform> ground;  ///< the ground found by the probe
    bool canMove = false;                      ///< runs towards `targetPlace`
    bool canAttack = false;                    ///< may strike
    double attackTimer = 0;                    ///< game time of the earliest next strike, seconds

    engine::Event<> OnStartAttack;  ///< the waypoint launched it (battle cry)
    engine::Event<> OnAttack;       ///< a strike landed

    bool isMovementBlocked = false;         ///< not started by the waypoint (an arena releases it later)
    bool isAttackBlocked = false;           ///< walks up but never strikes (set in the template)
    float movementTypeValue = 1.0f;         ///< "MotionValue" while running
    bool launchedFromControlPoint = false;  ///< the waypoint has launched it

    StrikingEnemy() = default;
    StrikingEnemy(const StrikingEnemy& other);

    bool CanMove() const { return canMove; }

    /// Subscribes to the player's death.
    void Awake() override;
    /// Player, side offset, head aim, ground snap and the slicing and defeat subscriptions.
    void Start() override;
    /// The waypoint released it: battle cry.
    void Launch();
    /// Starts running and striking; nothing unless alive, launched and not blocked.
    void TryStartRunNAttack();
    /// Stands still and strikes no more.
    void Stop() override;
    /// Turns to the player and runs towards the spot.
    void CustomUpdate() override;
    /// The player's collider arrived: the first strike comes half a period later.
    void OnTriggerEnter(engine::Collider& other) override;
    /// At the spot with the player inside: stand and strike every period.
    void OnTriggerStay(engine::Collider& other) override;

    /// Player position + 6 × camera forward + side offset × camera right, at the player's height.
    glm::vec3 ComputeTargetPlace() const;

private:
    void SnapToGround();
    void Die() override;
    engine::Routine LandStrike();

    engine::Subscription onPlayerKilled_;
};

}  // namespace game
