/*
 * Starts one routine per enable that alternates the image's alpha between 0 and 1, waiting out
 * each fade of half a blinkPeriod before starting the next.
 */
#include "ui/blink_image.h"

#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/image.h"

namespace game {

void BlinkImage::OnEnable() { StartRoutine(Blink()); }

engine::Routine BlinkImage::Blink() {
    if (!(blinkPeriod > 0)) co_return;  // nothing to fade over
    engine::TweenEngine& tweens = engine::TweenEngine::Of(world());
    for (float alpha = 0;; alpha = 1 - alpha) {
        // Resolved again on every pass, so the loop ends once the image is gone.
        engine::Image* target = image.Get();
        if (!target) co_return;
        const engine::Tween fade = tweens.Fade(*target, alpha, blinkPeriod / 2);
        co_await engine::WaitUntil([&fade] { return !fade.IsActive(); });
    }
}

}  // namespace game
