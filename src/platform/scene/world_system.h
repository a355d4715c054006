#pragma once
// A part of the engine that takes its turn in the frame (physics, animators,
// tweens, rendering, services, the preference store's write-back). Systems run
// in the order they were added within each hook.

namespace engine {

class Scene;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;

    virtual void FrameStart() {}               ///< after the clocks advance, before fixed steps
    virtual void PhysicsStep(float /*dt*/) {}  ///< in each fixed step, after components' fixed-step calls
    virtual void AfterPhysicsStep() {}         ///< in each fixed step: contacts and triggers
    virtual void AfterUpdate() {}              ///< after components' per-frame calls (early tweens)
    virtual void Animate(float /*dt*/) {}      ///< animators advance
    virtual void AnimateIK() {}                ///< inverse-kinematics pass
    virtual void LatePhase() {}                ///< after late calls: tweens by default
    virtual void Render() {}
    virtual void EndOfFrame() {}  ///< after destruction and scene changes
    /// The objects of `scene` are about to be discarded.
    virtual void SceneUnloading(Scene& /*scene*/) {}
};

}  // namespace engine
