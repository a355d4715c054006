#pragma once
// Drives every animator of a world: advances them in the animation phase of
// the frame, then runs their IK pass.

#include <vector>

#include "platform/scene/handle.h"
#include "platform/scene/world_system.h"

namespace engine {

class Animator;
class World;

class AnimationSystem final : public WorldSystem {
public:
    /// The world's animation system, added on first use. Install it while setting
    /// up the world (before the first frame) so no frame ever adds a system.
    static AnimationSystem& Of(World& world);

    /// Called by an animator when it wakes; destroyed animators drop out by themselves.
    void Register(Animator& animator);

    void Animate(float dt) override;
    void AnimateIK() override;

private:
    std::vector<Handle<Animator>> animators_;
};

}  // namespace engine
