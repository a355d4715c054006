/*
 * Shows the hand some time after the robot's defeat and takes it away at the first press, with one
 * routine awaiting the other.
 */
#include "boss/loop_hand_on_robo_head.h"

#include "platform/scene/world.h"

namespace game {

LoopHandOnRoboHead::LoopHandOnRoboHead(const LoopHandOnRoboHead& other)
    : Component(other), hand(other.hand) {}

void LoopHandOnRoboHead::Start() {
    bossRobot = world().FindObjectOfType<BossRobot>();
    // Without a robot there is no subscription, and the hand stays hidden.
    if (BossRobot* robot = bossRobot.Get())
        onDefeated_ = robot->OnDefeated.Add([this] { StartRoutine(ShowAfterDefeat()); });
    SetShown(false);
}

engine::Routine LoopHandOnRoboHead::ShowAfterDefeat() {
    co_await engine::WaitSeconds(kShowDelay);
    SetShown(true);
    // Polling starts only now, so a press made and released during the delay does not count.
    co_await WaitForTap();
}

engine::Routine LoopHandOnRoboHead::WaitForTap() {
    // A finger already on the glass counts: the hand goes in its first frame.
    while (!world().input().GetMouseButton(0)) co_await engine::NextFrame();
    SetShown(false);
}

void LoopHandOnRoboHead::SetShown(bool shown) {
    if (engine::GameObject* picture = hand.Get()) picture->SetActive(shown);
}

}  // namespace game
