#include "player/player_hands.h"

#include <algorithm>
#include <cmath>

#include "core/observer.h"
#include "core/random.h"
#include "core/useful_methods.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/ui_event_system.h"
#include "player/swipe_detector.h"

namespace game {

namespace {

constexpr float kWindUpTime = 0.1f;     // s from the swipe to the cut
constexpr float kCutTime = 0.2f;        // s the cut and each return take
constexpr float kReturnDelay = 0.5f;    // s from the swipe to the return to rest
constexpr float kWristDelay = 0.3f;     // s from the wrist turn to its return (0.4 s into the stroke)
constexpr float kRestDelay = 0.2f;      // s from the wrist return to the end of the stroke
constexpr float kPlacementTime = 0.5f;  // s the hands take to move in or out of view
constexpr float kSkillWait = 0.5f;      // real s between the skill's steps
constexpr float kAimDistance = 5;       // units along the aim ray
constexpr float kEyeDrop = 0.25f;       // units the aim's eye sits below the camera
constexpr float kDegreesPerRadian = 57.29578f;
const glm::vec3 kWristTurn{70, 0, 0};  // Euler degrees of the rotation pivot during the cut

// Blends as the engine's clamped lerps: a long frame lands on the target, never beyond it.
float BlendFactor(float factor) { return std::clamp(factor, 0.0f, 1.0f); }

glm::quat Nlerp(glm::quat from, glm::quat to, float t) {
    if (glm::dot(from, to) < 0) to = -to;  // the short way round
    const glm::quat blended(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                            from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
    const float length = glm::length(blended);
    return length > 0 ? blended / length : to;
}

}  // namespace

void PlayerHands::Awake() { attackAnimation.reserve(8); }  // a stroke's steps, sized while loading

void PlayerHands::Start() {
    attackAnimation.clear();
    if (engine::Transform* pivot = katanaHandPositionPivot.Get()) {
        katanaIdlePlace = pivot->localPosition();
        katanaIdleRotation = pivot->localRotation();
    }
    katanaHidePlace = katanaIdlePlace - glm::vec3(0, kKatanaHideDrop, 0);
    if (engine::Transform* pivot = katanaHandRotationPivot.Get())
        katanaLocalIdleRotation = pivot->localRotation();
    if (ShurikenGun* hand = shurikenHand.Get()) shurikenIdlePlace = hand->transform().localPosition();
    shurikenHidePlace = shurikenIdlePlace - glm::vec3(0, kShurikenHideDrop, 0);
    HideHandWithShuriken();

    if (Observer* hub = Observer::Instance()) {
        onChangeWeapon = hub->ChangeWeapon.Add([this](WeaponType weapon) { ChangeWeapon(weapon); });
        onShurikenSkill = hub->OnShurikenSkill.Add(
            [this](const std::vector<glm::vec3>& targets) { ShurikenSkill(targets); });
    }
    if (SwipeDetector* detector = SwipeDetector::Instance())
        onSwipe = detector->OnSwipe.Add([this](SwipeData swipe) { AnimateHandsTowardsSwipe(swipe); });
}

void PlayerHands::Update() {
    const Observer* hub = Observer::Instance();
    if (!hub || !hub->IsGameLaunched || hub->IsPlayerKilled || hub->IsGamePaused) return;
    const engine::Input& input = world().input();
    const float dt = world().time().deltaTime();

    if (input.GetMouseButtonUp(0)) {
        attackDelayTimer = 0;
        // Swipes stay ignored for one more frame, so the release's own swipe does not stroke.
        if (UsefulMethods* delays = UsefulMethods::Instance()) {
            engine::Handle<PlayerHands> self(this);
            delays->OneFrameDelay([self] {
                if (PlayerHands* hands = self.Get()) hands->attacksByHold = false;
            });
        }
    }
    if (input.GetMouseButtonDown(0) || input.GetMouseButtonDown(1)) {
        StartRoutine(FireShot());
        StartRoutine(FakeSwipe());
    }
    if (currentWeapon != WeaponType::Katana || attacksBySwipe) return;

    if (input.GetMouseButton(0)) {
        attackDelayTimer += dt;
        if (attackDelayTimer < attackDelay) return;
        attacksByHold = true;
        HoldMovement(dt);
        if (ShurikenGun* hand = shurikenHand.Get()) {
            engine::Transform& handTransform = hand->transform();
            handTransform.SetLocalPosition(glm::mix(handTransform.localPosition(), shurikenHidePlace,
                                                    BlendFactor(dt * movementInterpolation)));
        }
    } else if (moveToIdlePosition) {
        BlendToIdle(dt);
    }
}

void PlayerHands::HoldMovement(float dt) {
    engine::Camera* camera = rayHelper.Get();
    engine::Transform* pivot = katanaHandPositionPivot.Get();
    if (!camera || !pivot) return;
    const glm::vec2 pointer = world().input().mousePosition();
    mouseToScreen = glm::vec3(pointer, distanceFromCamera);
    screenToWorld = camera->ScreenToWorldPoint(mouseToScreen);
    pivot->SetPosition(glm::mix(pivot->position(), screenToWorld, BlendFactor(dt * movementInterpolation)));

    const glm::vec3 farPoint = camera->ScreenToWorldPoint(glm::vec3(pointer, 2 * distanceFromCamera));
    const glm::vec3 towards = camera->transform().InverseTransformPoint(farPoint) - pivot->localPosition();
    glm::quat look = engine::LookRotation(towards);
    // Exaggerates the turn towards the finger; the blend's normalisation makes it a rotation again.
    look.x *= 1.5f;
    look.y *= 1.5f;
    look.z *= 1.5f;
    const glm::quat target = look * engine::EulerRotation(rotationOffset);
    pivot->SetLocalRotation(
        Nlerp(pivot->localRotation(), target, BlendFactor(dt * movementInterpolation * 2)));
}

void PlayerHands::BlendToIdle(float dt) {
    const float factor = BlendFactor(dt * movementInterpolation);
    if (engine::Transform* pivot = katanaHandPositionPivot.Get()) {
        pivot->SetLocalPosition(glm::mix(pivot->localPosition(), katanaIdlePlace, factor));
        pivot->SetLocalRotation(Nlerp(pivot->localRotation(), katanaIdleRotation, factor));
    }
    if (engine::Transform* wrist = katanaHandRotationPivot.Get())
        wrist->SetLocalRotation(Nlerp(wrist->localRotation(), katanaLocalIdleRotation, factor));
}

void PlayerHands::AnimateHandsTowardsSwipe(const SwipeData& swipe) {
    const engine::UiEventSystem* ui = engine::UiEventSystem::Current();
    if (ui && ui->IsPointerOverGameObject()) return;
    if (currentWeapon != WeaponType::Katana || attacksByHold) return;
    engine::Transform* pivot = katanaHandPositionPivot.Get();
    engine::Transform* wrist = katanaHandRotationPivot.Get();
    if (!pivot || !wrist || !katanaAttackPlace) return;
    attacksBySwipe = true;

    // EndPosition is where the finger started, so the stroke runs against the
    // finger's motion from the wind-up to the cut.
    const glm::vec3 stroke(swipe.EndPosition - swipe.StartPosition, 0);
    const float strokeLength = glm::length(stroke);
    const glm::vec3 unit = strokeLength > 0 ? stroke / strokeLength : glm::vec3(0);
    const glm::quat aim = AimRotation(swipe);
    const float roll = std::atan2(stroke.x, stroke.y);

    SetSwordColliders(true);
    StopStroke();
    engine::TweenEngine& tweens = engine::TweenEngine::Of(world());
    tweens.Kill(*pivot);
    tweens.Kill(*wrist);

    pivot->SetLocalPosition(katanaIdlePlace);
    pivot->SetLocalRotation(katanaIdleRotation);
    wrist->SetLocalRotation(katanaLocalIdleRotation);

    // 0..1000 pixels map onto −1.3..1.2 units to the side, unclamped.
    const float sideOffset = -1.3f + 2.5f * swipe.StartPosition.x / 1000;
    tweens.LocalMove(*pivot, StrokeCentre(sideOffset) + kStrokeDistance * unit, kWindUpTime);
    tweens.Rotate(*pivot, aim * engine::EulerRotation({0, 0, -roll * kDegreesPerRadian}), kWindUpTime);

    Schedule(CutStep(unit, sideOffset));
    Schedule(ReturnPositionStep());
    Schedule(ReturnRotationStep());
    Schedule(WristStep());
}

glm::quat PlayerHands::AimRotation(const SwipeData& swipe) const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) camera = rayHelper.Get();
    if (!camera) return katanaHandPositionPivot->rotation();
    const glm::vec2 midpoint = (swipe.StartPosition + swipe.EndPosition) * 0.5f;
    const glm::vec3 aimPoint = camera->ScreenPointToRay(glm::vec3(midpoint, 0)).GetPoint(kAimDistance);
    const glm::vec3 eye = camera->transform().position() - glm::vec3(0, kEyeDrop, 0);
    return engine::LookRotation(aimPoint - eye);
}

glm::vec3 PlayerHands::StrokeCentre(float sideOffset) const {
    // The attack place's local position moved along its world right axis:
    // both pivots share a parent with it, which keeps the two spaces alike.
    return katanaAttackPlace->localPosition() + katanaAttackPlace->right() * sideOffset;
}

void PlayerHands::Schedule(engine::Routine step) { attackAnimation.push_back(StartRoutine(std::move(step))); }

void PlayerHands::StopStroke() {
    for (engine::RoutineHandle step : attackAnimation) StopRoutine(step);
    attackAnimation.clear();
}

void PlayerHands::SetSwordColliders(bool enabled) {
    for (const auto& collider : swordColliders)
        if (engine::Collider* live = collider.Get()) live->SetEnabled(enabled);
}

engine::Routine PlayerHands::CutStep(glm::vec3 direction, float sideOffset) {
    co_await engine::WaitSeconds(kWindUpTime);
    if (!katanaHandPositionPivot || !katanaAttackPlace) co_return;
    engine::TweenEngine::Of(world()).LocalMove(
        *katanaHandPositionPivot, StrokeCentre(sideOffset) - kStrokeDistance * direction, kCutTime);
}

engine::Routine PlayerHands::ReturnPositionStep() {
    co_await engine::WaitSeconds(kReturnDelay);
    if (!katanaHandPositionPivot) co_return;
    engine::TweenEngine::Of(world()).LocalMove(*katanaHandPositionPivot, katanaIdlePlace, kCutTime);
}

engine::Routine PlayerHands::ReturnRotationStep() {
    co_await engine::WaitSeconds(kReturnDelay);
    if (!katanaHandPositionPivot) co_return;
    engine::TweenEngine::Of(world()).LocalRotate(*katanaHandPositionPivot, katanaIdleRotation, kCutTime);
}

engine::Routine PlayerHands::WristStep() {
    co_await engine::WaitSeconds(kWindUpTime);
    if (katanaHandRotationPivot)
        engine::TweenEngine::Of(world()).LocalRotate(*katanaHandRotationPivot, kWristTurn, kCutTime);
    Schedule(WristReturnStep());
}

engine::Routine PlayerHands::WristReturnStep() {
    co_await engine::WaitSeconds(kWristDelay);
    if (katanaHandRotationPivot)
        engine::TweenEngine::Of(world()).LocalRotate(*katanaHandRotationPivot, katanaLocalIdleRotation,
                                                     kCutTime);
    SetSwordColliders(false);
    // Deliberately outside `attackAnimation`: a newer stroke does not cancel
    // this end, so it can end the newer stroke's swipe state early.
    if (UsefulMethods* delays = UsefulMethods::Instance()) {
        engine::Handle<PlayerHands> self(this);
        delays->DelayedCall(kRestDelay, [self] {
            PlayerHands* hands = self.Get();
            if (!hands) return;
            hands->attacksBySwipe = false;
            hands->attackAnimation.clear();
            hands->SetSwordColliders(true);
        });
    }
}

engine::Routine PlayerHands::FakeSwipe() {
    if (TouchIsOnSelectionPanel() || currentWeapon != WeaponType::Katana) co_return;
    co_await engine::WaitSeconds(attackDelay);
    if (world().input().GetMouseButton(0) || !attackAnimation.empty()) co_return;
    SwipeData swipe;
    swipe.StartPosition = world().input().mousePosition();
    swipe.EndPosition = swipe.StartPosition + glm::vec2(Random::Range(-0.5f, 0.5f), 1);
    swipe.Direction = SwipeDirection::Up;
    AnimateHandsTowardsSwipe(swipe);
}

engine::Routine PlayerHands::FireShot() {
    if (TouchIsOnSelectionPanel() || currentWeapon != WeaponType::Shuriken) co_return;
    co_await engine::WaitSeconds(attackDelay);
    // A touch still held after the delay throws nothing.
    if (world().input().GetMouseButton(0)) co_return;
    if (ShurikenGun* hand = shurikenHand.Get()) hand->Shot(hand->InputRaycastHitPoint());
}

void PlayerHands::ShurikenSkill(const std::vector<glm::vec3>& targetLocations) {
    StartRoutine(ShurikenSkillSequence(targetLocations));
}

engine::Routine PlayerHands::ShurikenSkillSequence(std::vector<glm::vec3> targets) {
    ShowHandWithShuriken();
    ShowSkillFlash(true);
    co_await engine::WaitRealSeconds(kSkillWait);
    if (ShurikenGun* hand = shurikenHand.Get()) hand->MultipleThrow(targets);
    co_await engine::WaitRealSeconds(kSkillWait);
    ShowSkillFlash(false);
    HideHandWithShuriken();
}

void PlayerHands::ShowSkillFlash(bool shown) {
    engine::GameObject* flash = skillFlash.Get();
    if (!flash) return;
    // Off first, so a flash still showing from the last skill plays again from its first cell.
    flash->SetActive(false);
    flash->SetActive(shown);
}

void PlayerHands::ShowHandWithShuriken() {
    ShurikenGun* hand = shurikenHand.Get();
    if (!hand) return;
    hand->PrepareNextShuriken();
    engine::TweenEngine::Of(world()).LocalMove(hand->transform(), shurikenIdlePlace, kPlacementTime);
}

void PlayerHands::HideHandWithShuriken() {
    ShurikenGun* hand = shurikenHand.Get();
    if (!hand) return;
    engine::TweenEngine::Of(world()).LocalMove(hand->transform(), shurikenHidePlace, kPlacementTime);
    if (UsefulMethods* delays = UsefulMethods::Instance()) {
        engine::Handle<ShurikenGun> launcher(hand);
        engine::Handle<PlayerHands> self(this);
        delays->DelayedCall(kPlacementTime, [launcher, self] {
            // Stars taken up again meanwhile (a boss level hands them over as it starts) stay in hand.
            const PlayerHands* hands = self.Get();
            if (hands && hands->CurrentWeapon() == WeaponType::Shuriken) return;
            if (ShurikenGun* gun = launcher.Get()) {
                gun->ResetGun();
                gun->ResetNextShuriken();
            }
        });
    }
}

void PlayerHands::ChangeWeapon(WeaponType weapon) {
    currentWeapon = weapon;
    engine::TweenEngine& tweens = engine::TweenEngine::Of(world());
    engine::Transform* pivot = katanaHandPositionPivot.Get();
    if (weapon == WeaponType::Shuriken) {
        if (pivot) tweens.LocalMove(*pivot, katanaHidePlace, kPlacementTime);
        ShowHandWithShuriken();
    } else if (weapon == WeaponType::Katana) {
        HideHandWithShuriken();
        if (pivot) tweens.LocalMove(*pivot, katanaIdlePlace, kPlacementTime);
    }
}

bool PlayerHands::TouchIsOnSelectionPanel() const {
    const engine::Input& input = world().input();
    const float height = input.screenSize.y;
    if (height <= 0) return false;
    return input.mousePosition().y / height * 100 < kSelectionPanelPercent;
}

}  // namespace game
