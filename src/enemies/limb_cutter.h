#pragma once
// Ties an enemy's heads and limbs to its body. A stroke through the body
// takes off every limb whose bone it crosses (the inner one of an arm or a
// leg first); a head thrown apart is the head's cut; a body finished by its
// limbs falls as a ragdoll and dies, unless its body is already being cut,
// which kills it anyway. The fallen body and the head's pieces leave the
// enemy's object, so they stay in the scene a while after it is removed.

#include "enemies/dismembered_limbs_parent.h"
#include "enemies/enemy_health.h"
#include "enemies/ragdoll.h"
#include "enemies/sliceable_head_parent.h"
#include "enemies/sliceable_ragdoll_parent.h"

namespace game {

class LimbCutter : public engine::Component {
    ENGINE_COMPONENT(LimbCutter)
public:
    static constexpr float kFinishingDamage = 1000.0f;  ///< hit points a finished body loses

    engine::Handle<DismemberedLimbsParent> limbs;  ///< the limbs and their count
    engine::Handle<SliceableHeadParent> head;      ///< the head; optional
    engine::Handle<SliceableRagdollParent> body;   ///< the body strokes come through
    engine::Handle<Ragdoll> ragdoll;               ///< what a finished body falls as; optional
    engine::Handle<EnemyHealth> enemyHealth;       ///< what a finished body kills
    float remainsLifetime = 5.0f;                  ///< seconds the fallen body and the head's pieces stay

    /// Subscribes to the body's strokes, the head's throw and the limbs' end.
    void Start() override;

    /// Cuts off the outermost-first chain of every limb whose bone `plane` crosses.
    void CutLimbsCrossedBy(const engine::SlicePlane& plane);

private:
    void CutSide(const std::vector<engine::Handle<Limb>>& side, const engine::SlicePlane& plane);
    void OnHeadSliced();
    void Finish();
    void Release(engine::Transform& remains);

    bool finished_ = false;
    engine::Subscription onStroke_, onHeadSliced_, onFinished_;
};

/// True when `plane` passes between the joint of `limb` and its end (the next bone out).
bool PlaneCrossesLimb(const engine::SlicePlane& plane, const engine::Transform& limb);

}  // namespace game
