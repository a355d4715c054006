#include "enemies/limb_cutter.h"

#include "platform/scene/world.h"

namespace game {

bool PlaneCrossesLimb(const engine::SlicePlane& plane, const engine::Transform& limb) {
    if (limb.childCount() == 0) return false;
    const float joint = plane.SignedDistance(limb.position());
    const float end = plane.SignedDistance(limb.GetChild(0).position());
    return (joint < 0.0f) != (end < 0.0f);
}

void LimbCutter::Start() {
    if (body)
        onStroke_ = body->OnStroke.Add([this](const engine::SlicePlane& plane) { CutLimbsCrossedBy(plane); });
    if (head) onHeadSliced_ = head->OnSliced.Add([this] { OnHeadSliced(); });
    if (limbs) onFinished_ = limbs->OnMaxLimbsClipped.Add([this] { Finish(); });
}

void LimbCutter::CutLimbsCrossedBy(const engine::SlicePlane& plane) {
    DismemberedLimbsParent* parent = limbs.Get();
    if (!parent || finished_) return;
    for (const auto* side : {&parent->rightArm, &parent->leftArm, &parent->rightLeg, &parent->leftLeg})
        CutSide(*side, plane);
}

void LimbCutter::CutSide(const std::vector<engine::Handle<Limb>>& side, const engine::SlicePlane& plane) {
    // Inner limbs first: the first one crossed takes the outer ones with it.
    for (const auto& handle : side) {
        Limb* limb = handle.Get();
        if (!limb || limb->isClipped || !PlaneCrossesLimb(plane, limb->transform())) continue;
        limb->CutOff();
        return;
    }
}

void LimbCutter::OnHeadSliced() {
    // The pieces were thrown; they leave the enemy before it is removed.
    engine::Transform* scope = head->transform().parent();
    std::vector<SliceableHead*> pieces;
    (scope ? scope->gameObject() : head->gameObject()).GetComponentsInChildren(pieces);
    for (SliceableHead* piece : pieces) Release(piece->transform());
    // The skin's own head sat inside the one just thrown: it goes with it.
    if (scope) scope->SetLocalScale(glm::vec3(Limb::kClippedScale));
    CriticalLimb* headLimb = limbs ? limbs->head.Get() : nullptr;
    if (headLimb && !finished_)
        headLimb->CutOff();  // a critical hit: the limbs finish the body
    else
        Finish();
}

void LimbCutter::Finish() {
    if (finished_) return;
    finished_ = true;
    // A body already being cut dies when its pieces go.
    if (SliceableRagdollParent* cut = body.Get(); cut && (cut->IsInSlicePose() || cut->slicesCount > 0))
        return;
    if (Ragdoll* fall = ragdoll.Get(); fall && fall->IsValid()) {
        fall->SetRagdollEnabled(true);
        if (fall->animator) Release(fall->animator->transform());
    }
    if (EnemyHealth* health = enemyHealth.Get()) health->TakeDamage(kFinishingDamage);
}

void LimbCutter::Release(engine::Transform& remains) {
    remains.SetParent(nullptr, true);
    world().Destroy(remains.gameObject(), remainsLifetime);
}

}  // namespace game
