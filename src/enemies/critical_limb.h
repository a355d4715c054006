#pragma once
// A part whose cut finishes the body (the head, the hips): cutting it only
// announces the cut; the body's limb bookkeeping turns it into a critical hit.

#include "enemies/clippable.h"

namespace game {

class CriticalLimb : public engine::Component, public IClippable {
    ENGINE_COMPONENT(CriticalLimb)
public:
    engine::Component& LimbComponent() override { return *this; }
    engine::Event<>& OnClipped() override { return onClipped_; }
    /// Raises OnClipped, nothing more.
    void CutOff() override { onClipped_.Raise(); }

private:
    engine::Event<> onClipped_;
};

}  // namespace game
