#pragma once
// A sliceable obstacle of a waypoint (a crate, a block). A sword entering its
// trigger cuts its model, and every later stroke cuts each piece again; the
// pieces hang where they were cut, with a marker for every stroke, until a
// quiet time has passed after the last one. Then the markers go back to their
// pool, the pieces fall apart, and half a second later the obstacle reports
// itself cleared, once, to its waypoint. The pieces stay in the level.
//
// The obstacle's object carries the trigger and this component; the model
// the slicer cuts is a child, and its pieces stay children of the obstacle
// until they fall, so one obstacle keeps the count and the lists for all of them.

#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/rigid_body.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/slicer/sliceable.h"

namespace game {

class Sword;

class Obstacle : public engine::Component {
    ENGINE_COMPONENT(Obstacle)
public:
    static constexpr float kFallSpeed = 10.0f;        ///< units per second of each falling piece
    static constexpr float kCountDelay = 0.5f;        ///< s from the fall to being counted
    static constexpr float kRefreezeTime = 0.1f;      ///< s a fresh cut's pieces cannot be cut again
    static constexpr float kMarkerWidening = 10.0f;   ///< units a marker is widened along its local x
    static constexpr float kMinNormalLength = 1e-6f;  ///< shorter stroke normals are no cut

    float delayBeforeSlice = 0.5f;                ///< s of quiet after the last stroke (set in the template)
    engine::Handle<engine::Sliceable> sliceable;  ///< the model the slicer cuts (set in the template)
    engine::Handle<engine::Transform> sliceIndicatorPlace;  ///< anchor the markers are projected from
    engine::MaterialRef sliceIndicatorMaterial;  ///< material of the cut markers (set in the template)

    /// Raised once, when the pieces have fallen apart; its waypoint counts it.
    engine::Event<> OnSliced;

    engine::RoutineHandle delayedSlice;                               ///< the pending fall-apart
    std::vector<engine::Handle<engine::RigidBody>> rigidbodies;       ///< bodies of the pieces cut so far
    std::vector<engine::Handle<engine::GameObject>> sliceIndicators;  ///< markers shown on it
    glm::vec3 indicatorOriginScale{1};  ///< a pooled marker's scale, restored when it goes back
    bool canBeSliced = true;            ///< strokes are accepted

    Obstacle() = default;
    /// Copies the settings; a copy starts whole, with empty lists.
    Obstacle(const Obstacle& other);
    ~Obstacle() override;

    /// Room for the lists, so strokes touch the heap rarely.
    void Awake() override;
    /// A sword entering the trigger: cut, then `OnSwordHit` with the obstacle's position.
    void OnTriggerEnter(engine::Collider& other) override;

    /// Marks and cuts every piece by `sword`'s stroke and restarts the quiet time.
    void SliceBy(Sword& sword);
    /// The point of the sword's blade line nearest to the obstacle.
    glm::vec3 GetCollisionPoint(const Sword& sword) const;
    /// A marker on the anchor projected onto the stroke's plane, widened along its x axis.
    void SpawnIndicator(glm::vec3 sliceNormal, glm::vec3 slicePlace);
    /// The slicer's answer for one piece: its two halves join the held bodies.
    void UpdateRigidbodies(const engine::SliceResult& result);
    /// No further cut for a moment, so the stroke that made the pieces cannot cut them again.
    void FreezeSlice();
    /// Every held piece falls, each with its own random velocity.
    void EnableGravity();
    /// True once the pieces have fallen (strokes are no longer taken).
    bool HasFallen() const { return fallen_; }

private:
    engine::Routine DelayedSlice();
    engine::Routine Unfreeze();
    void ReturnIndicators();

    bool fallen_ = false;
    std::vector<engine::Sliceable*> pieces_;  // scratch of a stroke
};

}  // namespace game
