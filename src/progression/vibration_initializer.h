#pragma once
// Wakes the haptics plugin once, when the start-up scene is created.

#include "platform/scene/component.h"

namespace game {

class VibrationInitializer : public engine::Component {
    ENGINE_COMPONENT(VibrationInitializer)
public:
    /// Initialises the world's haptics service; logs a warning when the world has no services.
    void Awake() override;
};

}  // namespace game
