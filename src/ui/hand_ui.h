#pragma once
// A hint picture that pulses: it fades out over a second, then in over a
// second, for as long as it is shown.

#include "platform/routine/routine.h"
#include "platform/scene/component.h"

namespace game {

class HandUI : public engine::Component {
    ENGINE_COMPONENT(HandUI)
public:
    static constexpr float kFadeTime = 1;  ///< seconds of each fade

    /// Every activation starts the pulse again.
    void OnEnable() override;

private:
    engine::Routine Pulse();
};

}  // namespace game
