#pragma once
// Lightning over the robot's breakable copy: shown when the copy appears,
// gone two seconds later.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace game {

class LightningHolder : public engine::Component {
    ENGINE_COMPONENT(LightningHolder)
public:
    static constexpr float kFlashTime = 2;  ///< seconds of game time the lightning stays

    std::vector<engine::Handle<engine::GameObject>> effects;  ///< the lightning objects (set in the template)

    /// Every effect shown, and hidden again `kFlashTime` later.
    void LightUp();

private:
    engine::Routine HideAfterFlash();
    void SetShown(bool shown);

    engine::RoutineHandle flash_;
};

}  // namespace game
