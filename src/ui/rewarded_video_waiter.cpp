/*
 * Polls whether a rewarded ad is ready and shows the result on an offer's button. Start launches
 * one endless routine, which passes the current readiness to UpdateVisual on each pass and then
 * waits. UpdateVisual keeps no state of its own, so the button follows the readiness both ways.
 */
#include "ui/rewarded_video_waiter.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "services/ad_manager.h"

namespace game {

void RewardedVideoWaiter::Start() { StartRoutine(WaitForVideo()); }

engine::Routine RewardedVideoWaiter::WaitForVideo() {
    while (true) {
        // The manager is looked up again on every pass, so one that appears later is picked up;
        // until then the ad counts as not ready.
        const ADManager* ads = ADManager::Instance();
        UpdateVisual(ads && ads->IsRewardedReady());
        co_await engine::WaitRealSeconds(kCheckPeriod);
    }
}

void RewardedVideoWaiter::UpdateVisual(bool ready) {
    engine::CanvasGroup* group = fadeWhileWait.Get();
    switch (waitVisual) {
        case WaitVisual::FadeWhileWait:
            if (!group) return;
            group->alpha = ready ? 1.0f : kWaitingAlpha;
            group->interactable = ready;
            return;
        case WaitVisual::RotateLoadImage: {
            if (group) group->gameObject().SetActive(ready);
            engine::Image* spinner = loadImage.Get();
            if (!spinner) return;
            spinner->gameObject().SetActive(!ready);
            // Turns whether or not it is on screen.
            engine::Transform& spin = spinner->transform();
            // Adds the turn to the current rotation. At -20 degrees every 0.2 seconds that is
            // about 100 degrees a second, or a full turn in 18 passes, roughly 3.6 seconds.
            spin.SetLocalRotation(spin.localRotation() *
                                  glm::angleAxis(glm::radians(kSpinDegrees), glm::vec3(0, 0, 1)));
            return;
        }
    }
}

}  // namespace game
