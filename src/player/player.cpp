/*
 * Drives the player along its route with tweens for movement, routines for timed steps and hub
 * events as triggers. A passed waypoint advances the index, and `MoveToNextControlPoint` then
 * clears what the last leg left behind and starts a walk or a jump. Some jumps pause half-way for
 * a hold, which `EndSlowMoJump` closes. Meanwhile `CustomUpdate` steps towards the current target
 * and turns the camera. Each routine handle is restarted or stopped through two helpers, so an old
 * countdown cannot act on a newer move.
 */
#include "player/player.h"

#include <fmt/format.h>
#include <limits>

#include "core/observer.h"
#include "core/useful_methods.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"

namespace game {

namespace {

// Normalised linear blend by the short way round.
glm::quat Nlerp(glm::quat from, glm::quat to, float t) {
    // A quaternion and its negative are the same rotation; flipping one keeps the blend from
    // taking the long way.
    if (glm::dot(from, to) < 0) to = -to;
    return glm::normalize(glm::lerp(from, to, glm::clamp(t, 0.0f, 1.0f)));
}

bool IsAlive(const Enemy& enemy) {
    const EnemyHealth* health = enemy.EnemyHealth();
    return health && health->IsAlive;
}

}  // namespace

// Members not listed, such as the route index, routine handles and subscriptions, take their
// in-class defaults, so a copy shares no running work with its source. A new scene setting must be
// added here, or copies silently get its default.
Player::Player(const Player& other)
    : MonoCached(other),
      rageMode(other.rageMode),
      hands(other.hands),
      movementSpeed(other.movementSpeed),
      moveToEnemy(other.moveToEnemy),
      moveToEnemyInRageOnly(other.moveToEnemyInRageOnly),
      moveToShootingEnemyDelay(other.moveToShootingEnemyDelay),
      slowMoInJump(other.slowMoInJump),
      slowMoInJumpDuration(other.slowMoInJumpDuration),
      cameraFollowEnemy(other.cameraFollowEnemy),
      followHeightOffset(other.followHeightOffset),
      camera(other.camera),
      zeroCamLocalRotation(other.zeroCamLocalRotation),
      warpEffect(other.warpEffect),
      controlPoints(other.controlPoints),
      isNearestChooseSpecial(other.isNearestChooseSpecial),
      specialEnemy(other.specialEnemy),
      lookAtEnemyPeriod(other.lookAtEnemyPeriod) {}

// ---- activation ----

void Player::OnEnableCached() {
    LookAtSpeed = kDefaultLookAtSpeed;
    for (std::size_t i = 0; i < controlPoints.size(); ++i)
        if (ControlPoint* point = controlPoints[i].Get()) point->SetIndexInPath(int(i));
    hub = Observer::Instance();
    Observer* events = hub.Get();
    if (!events) return;
    // Without this setting no event touches `moveToEnemy`, and the scene's value stays in force.
    if (moveToEnemyInRageOnly) {
        onEnteredRage = events->OnPlayerEnteredRageMode.Add([this] { moveToEnemy = true; });
        onExitedRage = events->OnPlayerExitedRageMode.Add([this] { moveToEnemy = false; });
    }
    onShootingEnemiesLeft = events->OnShootingEnemiesLeft.Add([this] { TryDelayedMoveToShootingEnemy(); });
    // Both steps are needed: the enemies may die during the wait or after it has already set the
    // flag.
    onShootingEnemiesDead = events->OnShootinEnemiesDead.Add([this] {
        TryStopDelayedMoveToShootingEnemy();
        moveToShootingEnemy = false;
    });
    onStartGame = events->OnStartGame.Add([this] { MoveToNextControlPoint(); });
    onPointPassed = events->OnPointPassed.Add([this](ControlPoint& point) { OnPointPassed(point); });
}

void Player::OnDisableCached() {
    for (engine::Subscription* subscription : {&onEnteredRage, &onExitedRage, &onShootingEnemiesLeft,
                                               &onShootingEnemiesDead, &onStartGame, &onPointPassed})
        subscription->Reset();
}

void Player::OnPointPassed(ControlPoint& passedPoint) {
    const Observer* events = hub.Get();
    if (events && events->IsPlayerKilled) return;
    // A waypoint with enemies is left after 1 s, an empty one with no added delay.
    TryUpdateControlPointNMove(passedPoint, passedPoint.AllEnemies.empty() ? 0.0f : kPassedPointDelay);
}

// ---- the route ----

void Player::TryUpdateControlPointNMove(ControlPoint& passedPoint, float delay) {
    StartRoutine(MoveOnAfter(delay, passedPoint));
}

// Takes a handle rather than a reference because the waypoint may be gone when the wait ends.
engine::Routine Player::MoveOnAfter(float delay, engine::Handle<ControlPoint> passedPoint) {
    co_await engine::WaitSeconds(delay);
    if (ControlPoint* point = passedPoint.Get()) TryUpdateControlPointNMove(*point);
}

void Player::TryUpdateControlPointNMove(ControlPoint& passedPoint) {
    // The range test comes first because the index equals the route's length once the route is
    // done. A waypoint reported twice advances the player once: after the first report the index
    // has moved on and the second no longer matches.
    const bool current = currentControlPointIndex < int(controlPoints.size()) &&
                         controlPoints[std::size_t(currentControlPointIndex)].Get() == &passedPoint;
    if (!current) return;
    ++currentControlPointIndex;
    // After the last waypoint the player stays: the finish lies on the way to it, or at it.
    if (currentControlPointIndex < int(controlPoints.size())) MoveToNextControlPoint();
}

bool Player::NeedJump() const {
    // The first waypoint has none before it, so the first leg is always a walk.
    const int before = currentControlPointIndex - 1;
    if (before < 0 || before >= int(controlPoints.size())) return false;
    const ControlPoint* point = controlPoints[std::size_t(before)].Get();
    return point && point->MoveTypeToNextPoint == MoveTypeToNextPoint::Jump;
}

void Player::MoveToNextControlPoint() {
    if (currentControlPointIndex >= int(controlPoints.size())) {
        engine::Log::Error(fmt::format("Player '{}': no waypoint {} on a route of {}", gameObject().name,
                                       currentControlPointIndex, controlPoints.size()));
        return;
    }
    const ControlPoint* point = controlPoints[std::size_t(currentControlPointIndex)].Get();
    const engine::Transform* stand = point ? point->PlayerPosition() : nullptr;
    if (!stand) {
        engine::Log::Error(fmt::format("Player '{}': waypoint {} {}", gameObject().name,
                                       currentControlPointIndex,
                                       point ? "has no playerPosition" : "is missing"));
        return;
    }
    // Must come before the `Kill` below: ending a hold resumes the jump and starts a turn on this
    // same transform, and both have to give way to the new move.
    EndSlowMoJump();
    ResetNearestEnemy();
    ResetCameraRotation();
    // A move still under way (an empty waypoint passed before arrival) gives way to this one.
    engine::TweenEngine::Of(world()).Kill(transform());
    const glm::vec3 position = stand->position();
    const float distance = glm::distance(transform().position(), position);
    // 12 units at speed 6 take 2 s. A speed of zero gives a time of 0 instead of a division by
    // zero.
    const float moveTime = movementSpeed > 0 ? distance / movementSpeed : 0.0f;
    if (NeedJump())
        JumpTo(position, stand->rotation(), moveTime);
    else
        SimpleMoveTo(position, stand->rotation(), moveTime);
}

void Player::SimpleMoveTo(glm::vec3 position, glm::quat rotation, float moveTime) {
    engine::TweenEngine& tweens = engine::TweenEngine::Of(world());
    tweens.Move(transform(), position, moveTime);
    // The turn fills the second half of the walk: for a 2 s move it waits 1 s, then takes 1 s,
    // ending on arrival.
    tweens.Rotate(transform(), rotation, moveTime * 0.5f).SetDelay(moveTime * 0.5f);
    // Restarting cancels the countdown of an earlier walk, which would otherwise clear `IsMoving`
    // in the middle of this one. A 2 s walk counts as moving for 1.9 s.
    Restart(walking, Walking(moveTime - kArrivalMargin));
    HandleWarpEffect(moveTime);
}

engine::Routine Player::Walking(float duration) {
    IsMoving = true;
    co_await engine::WaitSeconds(duration);
    IsMoving = false;
    walking = {};
}

void Player::JumpTo(glm::vec3 position, glm::quat rotation, float moveTime) {
    // A stopped routine never reaches its own last lines, so the flag is cleared by hand.
    Stop(walking);
    IsMoving = false;
    engine::TweenEngine& tweens = engine::TweenEngine::Of(world());
    // A leg that would take 2 s to walk is jumped in 2.5 s.
    jump = tweens.Jump(transform(), position, kJumpHeight, 1, moveTime * kJumpTimeScale);
    // Relies on `MoveToNextControlPoint` having checked the index and the handle; calling this
    // from elsewhere needs the same checks.
    const ControlPoint* target = controlPoints[std::size_t(currentControlPointIndex)].Get();
    const bool inRage = rageMode && rageMode->IsActivated();
    const bool shurikenInHand = hands && hands->CurrentWeapon() == WeaponType::Shuriken;
    // All four must hold for a mid-air hold. That branch starts no turn here: the rotation is kept
    // for the end of the hold, leaving the player's facing alone until then.
    if (target->HasEnemies() && !inRage && shurikenInHand && slowMoInJump) {
        HandleSlowMoJump(rotation, moveTime);
        return;
    }
    tweens.Rotate(transform(), rotation, moveTime * 0.5f).SetDelay(moveTime * 0.5f);
    HandleWarpEffect(moveTime * kJumpTimeScale);
}

// ---- the mid-air hold ----

void Player::HandleSlowMoJump(glm::quat rotation, float moveTime) {
    // The turn back to rest, begun at the start of this move, would fight the per-frame turning
    // towards the target.
    if (camera) engine::TweenEngine::Of(world()).Kill(camera->transform());
    lookAtSpeedBeforeHold = LookAtSpeed;
    // A zero timer lets the search below run now instead of waiting out the period.
    findNearestEnemyTimer = 0;
    LookAtSpeed = kDefaultLookAtSpeed;
    FindNearestEnemy();
    HandleWarpEffect(moveTime + slowMoInJumpDuration);
    holdRotation = rotation;
    holdMoveTime = moveTime;
    Restart(slowMoJump, SlowMoJump(moveTime));
}

engine::Routine Player::SlowMoJump(float moveTime) {
    // Timed by the walking time, not the jump's: with 2 s of walking time the 2.5 s jump pauses
    // after 1 s, two fifths of the way through.
    co_await engine::WaitSeconds(moveTime * 0.5f);
    jump.Pause();
    if (warpEffect) warpEffect->simulationSpeed = kSlowMoWarpSpeed;
    isHoldingJump = true;
    if (Observer* events = hub.Get()) {
        events->OnPlayerEnteredSlowMo.Raise();
        // Subscribed only for the length of the hold, so a barrel exploding at another time has no
        // effect here.
        onBarrelExploded = events->OnBarrelExploded.Add([this] { EndSlowMoJump(); });
    }
    co_await engine::WaitSeconds(slowMoInJumpDuration);
    EndSlowMoJump();
}

void Player::EndSlowMoJump() {
    // Whichever comes first, the barrel or the timer, ends the hold; the other finds nothing to end.
    Stop(slowMoJump);
    // Also taken when a new move cancels a jump that had not paused yet: the wait is stopped, and
    // there is nothing to resume or announce.
    if (!isHoldingJump) return;
    // Cleared before the exit event is raised, so listeners already read the hold as over and a
    // nested call returns early.
    isHoldingJump = false;
    onBarrelExploded.Reset();
    jump.Play();
    if (warpEffect) warpEffect->simulationSpeed = 1;
    // The turn put off by `HandleSlowMoJump`. With a walking time of 2 s it takes 1 s, within the
    // 1.5 s of jump still to go.
    engine::TweenEngine::Of(world()).Rotate(transform(), holdRotation, holdMoveTime * 0.5f);
    LookAtSpeed = lookAtSpeedBeforeHold;
    if (Observer* events = hub.Get()) events->OnPlayerExitedSlowMo.Raise();
}

// ---- effects and camera ----

void Player::HandleWarpEffect(float duration) {
    if (!warpEffect) return;
    // Replaces the earlier countdown, which would otherwise hide the effect during the new move.
    Restart(warp, WarpFor(duration - kArrivalMargin));
}

engine::Routine Player::WarpFor(float duration) {
    engine::GameObject& effect = warpEffect->gameObject();
    effect.SetActive(true);
    warpEffect->Play();
    co_await engine::WaitSeconds(duration);
    // Looked up again: the effect may have gone meanwhile.
    if (warpEffect) warpEffect->gameObject().SetActive(false);
    warp = {};
}

void Player::ResetCameraRotation() {
    if (!camera) return;
    engine::TweenEngine::Of(world()).LocalRotate(camera->transform(), zeroCamLocalRotation, kCameraResetTime);
}

// ---- shooting enemies ----

void Player::TryDelayedMoveToShootingEnemy() {
    // A repeated event starts the wait afresh, so two countdowns never run side by side.
    TryStopDelayedMoveToShootingEnemy();
    delayedMoveToShootingEnemy = StartRoutine(DelayedMoveToShootingEnemy());
}

void Player::TryStopDelayedMoveToShootingEnemy() { Stop(delayedMoveToShootingEnemy); }

engine::Routine Player::DelayedMoveToShootingEnemy() {
    co_await engine::WaitSeconds(moveToShootingEnemyDelay);
    // Only a flag: the stepping itself happens in `CustomUpdate`, and only while there is a
    // target.
    moveToShootingEnemy = true;
    delayedMoveToShootingEnemy = {};
}

// ---- per frame ----

void Player::CustomUpdate() {
    // The steps come before the camera, which is where the target is searched, so they use the
    // target of an earlier search.
    const Observer* events = hub.Get();
    if (!events || !events->IsGameLaunched || events->IsPlayerKilled) return;
    TryMoveToShootingEnemy();
    TryMoveToEnemy();
    TryUpdateCamera();
    TryMove();
}

void Player::TryMoveToShootingEnemy() {
    const Enemy* target = nearestEnemy.Get();
    if (target && moveToShootingEnemy) MoveToNearestEnemy(*target);
}

void Player::TryMoveToEnemy() {
    const Enemy* target = nearestEnemy.Get();
    if (target && moveToEnemy) MoveToNearestEnemy(*target);
}

void Player::MoveToNearestEnemy(const Enemy& target) {
    const glm::vec3 d = target.transform().position() - transform().position();
    // Also keeps `normalize` below from ever seeing a zero vector.
    if (glm::length(d) < kNoApproachDistance) return;
    const float dt = world().time().deltaTime();
    // Half the travel speed: at speed 6 and a 0.02 s frame the step is 0.06 units. The direction
    // includes height, so the player also rises or sinks towards the target.
    transform().SetPosition(transform().position() + glm::normalize(d) * dt * movementSpeed * 0.5f);
}

void Player::TryUpdateCamera() {
    // The regular search sits behind this test, so switching the camera following off also stops
    // the target from being refreshed.
    if (!cameraFollowEnemy || !camera) return;
    FindNearestEnemy();
    const Enemy* target = nearestEnemy.Get();
    if (!target) {
        SmoothResetRotation();
        return;
    }
    LookAtNearestEnemy(*target);
    // A target that has died is dropped after this frame's turn; the reset zeroes the timer, so
    // the next frame searches at once.
    if (!IsAlive(*target)) ResetNearestEnemy();
}

void Player::FindNearestEnemy() {
    if (isNearestChooseSpecial) {
        // No timer and no check for life on this path.
        nearestEnemy = specialEnemy;
        return;
    }
    const double now = world().time().time();
    // Between searches the old target stays: after one at 10.0 s with a period of 0.5, calls
    // before 10.5 s change nothing. Past the route's end there is no waypoint to search.
    if (now < findNearestEnemyTimer || currentControlPointIndex >= int(controlPoints.size())) return;
    findNearestEnemyTimer = now + lookAtEnemyPeriod;
    const ControlPoint* point = controlPoints[std::size_t(currentControlPointIndex)].Get();
    if (!point) return;
    const glm::vec3 here = transform().position();
    // Any finite distance beats infinity, so the first living enemy is always taken. If none
    // lives, `nearestEnemy` keeps its former value.
    float best = std::numeric_limits<float>::infinity();
    for (const auto& handle : point->AllEnemies) {
        Enemy* enemy = handle.Get();
        if (!enemy || !IsAlive(*enemy)) continue;
        const float distance = glm::distance(enemy->transform().position(), here);
        // Strictly closer: on a tie the enemy listed first stays the target.
        if (distance < best) {
            best = distance;
            nearestEnemy = enemy;
        }
    }
}

void Player::ResetNearestEnemy() {
    nearestEnemy.Reset();
    findNearestEnemyTimer = 0;
}

void Player::LookAtNearestEnemy(const Enemy& target) {
    engine::Transform& view = camera->transform();
    const glm::vec3 aim = target.transform().position() + glm::vec3(0, followHeightOffset, 0);
    const glm::vec3 toAim = aim - view.position();
    // With the aim point on the camera itself there is no direction to look in.
    if (glm::length(toAim) < 1e-6f) return;
    const glm::quat look = engine::LookRotation(glm::normalize(toAim));
    // Covers a share of the remaining angle, so the turn slows as it closes in: a 0.02 s frame at
    // speed 3 covers about 6 percent. The clamp in `Nlerp` stops a long frame from overshooting.
    view.SetRotation(Nlerp(view.rotation(), look, world().time().deltaTime() * LookAtSpeed));
}

void Player::SmoothResetRotation() {
    engine::Transform& view = camera->transform();
    const glm::quat rest = engine::EulerRotation(zeroCamLocalRotation);
    // The same easing with a fixed factor of 1, in the player's frame, so the rest pose follows
    // the body as it turns.
    view.SetLocalRotation(Nlerp(view.localRotation(), rest, world().time().deltaTime()));
}

void Player::TryMove() {
    const engine::Input& input = world().input();
    const float vertical = input.GetAxis("Vertical");
    const float horizontal = input.GetAxis("Horizontal");
    const float dt = world().time().deltaTime();
    if (vertical == 0 && horizontal == 0) {
        // Letting go of both axes drops the ramp, so the next press starts slowly again.
        movementInterpolation = 0;
        return;
    }
    // Grows by 2 per second, so full speed is reached after half a second.
    movementInterpolation = glm::min(movementInterpolation + 2 * dt, 1.0f);
    const float factor = movementSpeed * movementInterpolation * dt;
    engine::Transform& self = transform();
    self.SetPosition(self.position() + self.forward() * vertical * factor +
                     self.right() * horizontal * factor);
}

// ---- routine bookkeeping ----

void Player::Restart(engine::RoutineHandle& handle, engine::Routine routine) {
    Stop(handle);
    handle = StartRoutine(std::move(routine));
}

void Player::Stop(engine::RoutineHandle& handle) {
    // An empty handle is skipped, and clearing it afterwards makes a second call harmless.
    if (handle) StopRoutine(handle);
    handle = {};
}

}  // namespace game
