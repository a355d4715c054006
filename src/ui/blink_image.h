#pragma once
// An image that fades out and in without end while it is on screen.

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace engine {
class Image;
}

namespace game {

class BlinkImage : public engine::Component {
    ENGINE_COMPONENT(BlinkImage)
public:
    engine::Handle<engine::Image> image;  ///< the image that blinks
    float blinkPeriod = 1.0f;             ///< game seconds of one fade out and in

    /// Starts blinking; deactivation stops it.
    void OnEnable() override;

private:
    engine::Routine Blink();
};

}  // namespace game
