#pragma once
// A pooled bullet of a shooting enemy. It flies straight along its forward
// axis; touching the player it takes one hit point and flies on, and ten
// seconds after its launch it goes back to the pool. The sword cuts it in two:
// its model is detached and cut, both halves tumble away, and the bullet
// itself is hidden and never handed out again.

#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/component.h"
#include "platform/slicer/sliceable.h"
#include "weapons/sword_target.h"

namespace game {

class Bullet : public engine::Component, public ISwordTarget {
    ENGINE_COMPONENT(Bullet)
public:
    static constexpr const char* kPoolTag = "Bullet";
    static constexpr float kLifetime = 10.0f;       ///< s of game time from launch to the pool
    static constexpr float kHalfSpeed = 3.0f;       ///< units per second of each cut half
    static constexpr float kCutModelRadius = 0.5f;  ///< radius of the detached model's sphere collider

    float speed = 10.0f;                                  ///< units per second (set in the template)
    engine::Handle<engine::RigidBody> rigidbody;          ///< the flying body (set in the template)
    engine::Handle<engine::TrailRenderer> trailRenderer;  ///< its trail (set in the template)
    engine::Handle<engine::Sliceable> sliceable;  ///< the cuttable model, a child (set in the template)
    bool canReturn = true;                        ///< cleared by a cut; never set again

    /// Trail cleared and shown, velocity along the forward axis; back to the pool 10 s later unless cut.
    void Launch();
    /// Cut in two by `sword`'s stroke: the bullet does no more harm and leaves the pool for good.
    void SliceBy(Sword& sword);

    SwordTargetKind TargetKind() const override { return SwordTargetKind::Bullet; }
    void AppendSlice(Sword& sword) override { SliceBy(sword); }
    /// Touching the player's health: one hit point.
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine ReturnAfterLifetime();
    void HideTrail();
    static void ScatterHalves(const engine::SliceResult& result);
};

}  // namespace game
