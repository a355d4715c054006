#pragma once
// Keeps an offer's button honest while no rewarded ad is loaded: greys it out,
// or swaps it for a turning spinner. Looks every 0.2 real seconds from the
// object's first frame for as long as the object stays active; once it has
// been hidden, the looking is over for good.

#include <cstdint>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

namespace game {

enum class WaitVisual : std::int32_t {
    FadeWhileWait = 0,    ///< the button at half alpha and not interactive
    RotateLoadImage = 1,  ///< the button hidden and a spinner shown
};

class RewardedVideoWaiter : public engine::Component {
    ENGINE_COMPONENT(RewardedVideoWaiter)
public:
    static constexpr float kCheckPeriod = 0.2f;    ///< real seconds between looks at the ad's readiness
    static constexpr float kSpinDegrees = -20.0f;  ///< the spinner's turn per look, about the screen axis
    static constexpr float kWaitingAlpha = 0.5f;   ///< the faded button's alpha

    WaitVisual waitVisual = WaitVisual::FadeWhileWait;
    engine::Handle<engine::CanvasGroup> fadeWhileWait;  ///< the offer's button
    engine::Handle<engine::Image> loadImage;            ///< the spinner

    /// Starts the looking, once.
    void Start() override;
    /// Shows the button as ready or waiting for `ready`.
    void UpdateVisual(bool ready);

private:
    engine::Routine WaitForVideo();
};

}  // namespace game
