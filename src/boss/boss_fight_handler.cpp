/*
 * Runs the boss level as a chain in which each event subscribes to the next: the game's start to
 * the robot's defeat, and the finale after the defeat to the cut of the head. Start has to find
 * the player and robot before these handlers run, since they work on the stored handles and skip a
 * step whose object is gone.
 */
#include "boss/boss_fight_handler.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"

namespace game {

BossFightHandler::BossFightHandler(const BossFightHandler& other)
    : Component(other), finalFightPlace(other.finalFightPlace), groundPlace(other.groundPlace) {}

void BossFightHandler::Start() {
    if (HitTarget* health = world().FindObjectOfType<HitTarget>()) player = &health->transform();
    bossRobot = world().FindObjectOfType<BossRobot>();
    if (Observer* hub = Observer::Instance())
        onStartGame_ = hub->OnStartGame.Add([this] { OnGameStarted(); });
}

void BossFightHandler::OnGameStarted() {
    if (Observer* hub = Observer::Instance()) {
        hub->ChangeWeapon.Raise(WeaponType::Shuriken);
        hub->HideShurikenSkillButton.Raise();
    }
    if (BossRobot* robot = bossRobot.Get())
        onRobotDefeated_ = robot->OnDefeated.Add([this] { OnRobotDefeated(); });
}

void BossFightHandler::OnRobotDefeated() { StartRoutine(Finale()); }

engine::Routine BossFightHandler::Finale() {
    if (Observer* hub = Observer::Instance()) hub->ChangeWeapon.Raise(WeaponType::Katana);
    engine::TweenEngine& tweens = engine::TweenEngine::Of(world());
    if (engine::Transform* rig = player.Get(); rig && finalFightPlace)
        tweens.Jump(*rig, finalFightPlace->position(), kJumpHeight, 1, kJumpTime);
    // The first child is taken to be the intact model. Only its height changes; x and z keep their
    // current values.
    if (BossRobot* robot = bossRobot.Get(); robot && robot->transform().childCount() > 0) {
        engine::Transform& model = robot->transform().GetChild(0);
        glm::vec3 sunk = model.localPosition();
        sunk.y = kSunkHeight;
        tweens.LocalMove(model, sunk, kSinkTime);
    }
    if (engine::Transform* rig = player.Get())
        if (auto* look = rig->gameObject().GetComponent<BossFightPlayer>())
            look->SetLookAtSpeed(kFinalLookAtSpeed);
    // The jump (1.5 s) and the sinking (0.5 s) both end within this wait.
    co_await engine::WaitSeconds(kReplaceAfter);
    if (BossRobot* robot = bossRobot.Get()) robot->ReplaceModel();
    // BreakableCopy is null until ReplaceModel has run; 2.5 - 2 leaves another 0.5 s before the
    // copy's head is looked up.
    co_await engine::WaitSeconds(kHeadAfter - kReplaceAfter);
    WatchHead();
}

void BossFightHandler::WatchHead() {
    // The copy's own head first: a head of an earlier enemy may still lie about.
    const BossRobot* robot = bossRobot.Get();
    const engine::GameObject* copy = robot ? robot->BreakableCopy() : nullptr;
    sliceableHead = copy ? copy->GetComponentInChildren<SliceableHeadParent>() : nullptr;
    // Reached when no copy was spawned or the copy holds no head.
    if (!sliceableHead) sliceableHead = world().FindObjectOfType<SliceableHeadParent>();
    if (SliceableHeadParent* head = sliceableHead.Get())
        onHeadSliced_ = head->OnSliced.Add([this] { OnHeadSliced(); });
}

void BossFightHandler::OnHeadSliced() {
    if (engine::Transform* rig = player.Get(); rig && groundPlace)
        engine::TweenEngine::Of(world()).Move(*rig, groundPlace->position(), kStepDownTime);
    // At normal game speed the 1 s step down is over before this 2 s delay ends.
    if (Observer* hub = Observer::Instance()) hub->CallOnWinLevel(kWinDelay);
}

}  // namespace game
