#pragma once
// A pick-up in the level that the sword collects by touching it: a chest key
// or a treasure chest. The touch counts as a sword hit; the pick-up swells
// and shrinks away, and is gone 0.6 s later.

#include "platform/routine/routine.h"
#include "platform/scene/component.h"

namespace game {

class SwordPickup : public engine::Component {
public:
    static constexpr float kTweenSeconds = 0.3f;  ///< game s of the swell and the shrink
    static constexpr float kGoneAfter = 0.6f;     ///< game s from the touch until it is deactivated
    static constexpr float kSwell = 2;            ///< units added to the toucher's scale on each axis

    /// Collected once, by the first collider that carries a sword.
    void OnTriggerEnter(engine::Collider& other) override;
    /// True once the sword has touched it.
    bool Collected() const { return collected_; }

protected:
    /// What the pick-up announces on the hub when collected.
    virtual void Announce() = 0;

private:
    engine::Routine DeactivateLater();
    bool collected_ = false;
};

}  // namespace game
