#pragma once
// A free-flying developer camera: turned with the mouse while the right
// button is held, flown with the movement axes, raised with "e" and lowered
// with "q". Its steps are per frame, not per second.

#include "platform/scene/component.h"

namespace game {

class CamMove : public engine::Component {
    ENGINE_COMPONENT(CamMove)
public:
    float hassasiyet = 1;  ///< degrees turned per unit of mouse axis
    float hiz = 1;         ///< units moved per frame and unit of axis

    /// Turns, clears the roll, moves.
    void Update() override;
};

}  // namespace game
