#pragma once
// Anything that can be cut off a body: a limb that drops off as a loose copy,
// or a critical part (head, hips) whose loss finishes the body at once.

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace game {

class IClippable {
public:
    virtual ~IClippable() = default;
    /// The component that stands for the limb; removing it makes the limb inert.
    virtual engine::Component& LimbComponent() = 0;
    /// Raised when the limb is cut off; cleared to nothing by critical damage.
    virtual engine::Event<>& OnClipped() = 0;
    /// Cuts the limb off.
    virtual void CutOff() = 0;
};

}  // namespace game
