#pragma once
// The first-person character. Walks or jumps from waypoint to waypoint of the
// level's route: to the first when the game starts, to the next whenever the
// current one is cleared. At a waypoint it keeps track of the nearest living
// enemy, turns the camera towards it, and steps towards the enemies in rage
// mode or when only shooting enemies are left. A shuriken jump into a
// waypoint with enemies may hold the player in mid-air so that stars can be
// thrown; a barrel's explosion ends the hold early. A warp effect runs during
// every move.
//
// Per-frame work runs in `CustomUpdate` and allocates nothing.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "core/mono_cached.h"
#include "enemies/enemy.h"
#include "flow/control_point.h"
#include "platform/render/camera.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/tween/tween.h"
#include "player/player_hands.h"
#include "player/rage_mode.h"

namespace game {

class Observer;

class Player : public MonoCached {
    ENGINE_COMPONENT(Player)
public:
    static constexpr float kJumpHeight = 4;          ///< units the jump's arc rises above the straight line
    static constexpr float kJumpTimeScale = 1.25f;   ///< a jump lasts this many times the walk
    static constexpr float kArrivalMargin = 0.1f;    ///< s before the end of a move that it stops counting
    static constexpr float kCameraResetTime = 0.5f;  ///< s the camera takes to turn back at a move's start
    static constexpr float kPassedPointDelay = 1;    ///< s before leaving a waypoint that had enemies
    static constexpr float kNoApproachDistance = 6;  ///< units within which it steps no closer to a target
    static constexpr float kDefaultLookAtSpeed = 3;  ///< camera turning factor on activation and in a hold
    static constexpr float kSlowMoWarpSpeed = 0.1f;  ///< warp simulation speed during the mid-air hold

    // Set in the scene.
    engine::Handle<RageMode> rageMode;                        ///< read for its active state
    engine::Handle<PlayerHands> hands;                        ///< read for the weapon in hand
    float movementSpeed = 6;                                  ///< units per second between waypoints
    bool moveToEnemy = true;                                  ///< step towards the nearest enemy every frame
    bool moveToEnemyInRageOnly = true;                        ///< `moveToEnemy` follows rage mode
    float moveToShootingEnemyDelay = 2;                       ///< s before stepping towards shooting enemies
    bool slowMoInJump = false;                                ///< allow the mid-air hold in jumps
    float slowMoInJumpDuration = 1;                           ///< s of the mid-air hold
    bool cameraFollowEnemy = true;                            ///< turn the camera towards the nearest enemy
    float followHeightOffset = 2;                             ///< units above the enemy's origin it aims at
    engine::Handle<engine::Camera> camera;                    ///< the first-person camera, a child
    glm::vec3 zeroCamLocalRotation{0};                        ///< Euler degrees: camera rest, player frame
    engine::Handle<engine::ParticleEffect> warpEffect;        ///< shown while travelling
    std::vector<engine::Handle<ControlPoint>> controlPoints;  ///< the route, in order
    bool isNearestChooseSpecial = false;                      ///< target `specialEnemy` without searching
    engine::Handle<Enemy> specialEnemy;                       ///< the target when the above is set
    float lookAtEnemyPeriod = 0.5f;                           ///< s between two nearest-enemy searches

    // State.
    float LookAtSpeed = kDefaultLookAtSpeed;  ///< camera turning factor per second (the boss sets 15)
    bool IsMoving = false;                    ///< true while walking, until 0.1 s before arrival
    double findNearestEnemyTimer = 0;         ///< game s: earliest time of the next search
    engine::Handle<Enemy> nearestEnemy;       ///< the current target
    engine::Tween jump;                       ///< the running jump
    float movementInterpolation = 0;          ///< 0 to 1: ramp of the developer axis movement
    bool moveToShootingEnemy = false;         ///< stepping towards the last shooting enemies

    Player() = default;
    /// Copies the scene settings; a copy starts idle.
    Player(const Player& other);

    /// Index of the waypoint travelled to or fought at; the route's length once it is done.
    int CurrentControlPointIndex() const { return currentControlPointIndex; }
    /// True from the pause of a shuriken jump to the end of its hold.
    bool IsInSlowMoJump() const { return isHoldingJump; }

    /// Per frame while the game runs and the player lives: steps, camera, developer movement.
    void CustomUpdate() override;

    /// Clears the target, turns the camera back and walks or jumps to the current waypoint.
    void MoveToNextControlPoint();
    /// `TryUpdateControlPointNMove(passedPoint)` after `delay` game seconds.
    void TryUpdateControlPointNMove(ControlPoint& passedPoint, float delay);
    /// If `passedPoint` is the current waypoint: on to the next one, if there is one.
    void TryUpdateControlPointNMove(ControlPoint& passedPoint);
    /// Restarts the wait after which the player steps towards the shooting enemies.
    void TryDelayedMoveToShootingEnemy();
    /// Cancels that wait.
    void TryStopDelayedMoveToShootingEnemy();
    /// No target, and the next frame searches again.
    void ResetNearestEnemy();
    /// The nearest living enemy of the current waypoint, at most once per `lookAtEnemyPeriod`.
    void FindNearestEnemy();
    /// The waypoint before the current one asks for a jump.
    bool NeedJump() const;

protected:
    /// Numbers the waypoints and subscribes to the hub.
    void OnEnableCached() override;
    /// Drops the hub subscriptions.
    void OnDisableCached() override;

private:
    void SimpleMoveTo(glm::vec3 position, glm::quat rotation, float moveTime);
    void JumpTo(glm::vec3 position, glm::quat rotation, float moveTime);
    void HandleSlowMoJump(glm::quat rotation, float moveTime);
    void EndSlowMoJump();
    void HandleWarpEffect(float duration);
    void ResetCameraRotation();
    void OnPointPassed(ControlPoint& passedPoint);

    void TryMoveToShootingEnemy();
    void TryMoveToEnemy();
    void TryUpdateCamera();
    void TryMove();
    void MoveToNearestEnemy(const Enemy& target);
    void LookAtNearestEnemy(const Enemy& target);
    void SmoothResetRotation();

    void Restart(engine::RoutineHandle& handle, engine::Routine routine);
    void Stop(engine::RoutineHandle& handle);
    engine::Routine Walking(float duration);
    engine::Routine WarpFor(float duration);
    engine::Routine SlowMoJump(float moveTime);
    engine::Routine DelayedMoveToShootingEnemy();
    engine::Routine MoveOnAfter(float delay, engine::Handle<ControlPoint> passedPoint);

    int currentControlPointIndex = 0;
    engine::Handle<Observer> hub;
    engine::RoutineHandle walking, warp, slowMoJump, delayedMoveToShootingEnemy;
    bool isHoldingJump = false;
    glm::quat holdRotation{1, 0, 0, 0};  // where the held jump turns once it goes on
    float holdMoveTime = 0;              // s: the held jump's walking time
    float lookAtSpeedBeforeHold = kDefaultLookAtSpeed;
    engine::Subscription onEnteredRage, onExitedRage, onShootingEnemiesLeft, onShootingEnemiesDead,
        onStartGame, onPointPassed, onBarrelExploded;
};

}  // namespace game
