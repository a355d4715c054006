/*
 * Decides when losing limbs finishes a body. Awake gathers the limbs and subscribes to their cut
 * events; the handlers then pass on arm and leg cuts, keep the count, or report a critical part.
 * Both a critical cut and a full count end in CriticalDamage, which makes the listed limbs inert
 * and announces the end once.
 */
#include "enemies/dismembered_limbs_parent.h"

#include "platform/scene/world.h"

namespace game {

// Casts across from the component to its interface; an empty handle and a component that cannot be
// cut both give null, so callers must test the result.
IClippable* AsClippable(const engine::Handle<engine::Component>& limb) {
    return dynamic_cast<IClippable*>(limb.Get());
}

void DismemberedLimbsParent::Awake() {
    // Without a head nothing is subscribed, so arm and leg cuts go unnoticed here too.
    if (!head) return;
    allLimbs.clear();
    allLimbs.emplace_back(head.Get());
    for (const auto* side : {&rightArm, &leftArm, &rightLeg, &leftLeg}) AddLimbs(*side);

    // Subscribers of one limb run in this order: critical hit, count, arm, leg.
    subscriptions_.push_back(head->OnClipped().Add([this] { CriticalHit(engine::HumanBodyBones::Head); }));
    if (hips)
        subscriptions_.push_back(
            hips->OnClipped().Add([this] { CriticalHit(engine::HumanBodyBones::Hips); }));
    for (const auto& limb : allLimbs)
        if (IClippable* clippable = AsClippable(limb))
            Listen(*clippable, &DismemberedLimbsParent::CountTowardsMax);
    for (const auto& limb : rightArm)
        if (limb) subscriptions_.push_back(limb->OnClipped().Add([this] { OnRightArmClipped.Raise(); }));
    for (const auto* side : {&rightLeg, &leftLeg})
        for (const auto& limb : *side) Listen(limb, &DismemberedLimbsParent::LegHit);
}

void DismemberedLimbsParent::AddLimbs(const std::vector<engine::Handle<Limb>>& limbs) {
    for (const auto& limb : limbs)
        if (limb) allLimbs.emplace_back(limb.Get());
}

void DismemberedLimbsParent::Listen(const engine::Handle<Limb>& limb,
                                    void (DismemberedLimbsParent::*handler)()) {
    if (limb) Listen(*limb, handler);
}

void DismemberedLimbsParent::Listen(IClippable& limb, void (DismemberedLimbsParent::*handler)()) {
    // The handler captures this, so the subscription must not outlive the component.
    subscriptions_.push_back(limb.OnClipped().Add([this, handler] { (this->*handler)(); }));
}

void DismemberedLimbsParent::SetSliceMaterial(const engine::MaterialRef& sliceMaterial) {
    for (const auto* side : {&rightArm, &leftArm, &rightLeg, &leftLeg})
        for (const auto& limb : *side)
            if (limb) limb->SetSliceMaterial(sliceMaterial);
}

void DismemberedLimbsParent::CriticalHit(engine::HumanBodyBones bone) {
    // Raised before CriticalDamage, so listeners learn which bone was hit before OnMaxLimbsClipped
    // can follow.
    OnCriticalHit.Raise(bone);
    CriticalDamage();
}

void DismemberedLimbsParent::LegHit() {
    ++clippedLegsCount_;
    OnLegClipped.Raise();
    // Legs are also in allLimbs, whose subscription has already counted this cut, so a leg weighs
    // two: with a limit of 3, one arm and one leg finish the body.
    CountTowardsMax();
}

void DismemberedLimbsParent::CountTowardsMax() {
    ++clippedLimbsCount;
    if (clippedLimbsCount >= maxClippedLimbs) CriticalDamage();
}

void DismemberedLimbsParent::CriticalDamage() {
    // A leg can reach the limit on its first count and come here again in the
    // same cut: the limbs were made inert the first time, and the body is
    // announced finished once.
    if (finished_) return;
    // Set before any event is raised below, so a listener that leads back here returns early.
    finished_ = true;
    for (const auto& limb : allLimbs) {
        IClippable* clippable = AsClippable(limb);
        if (!clippable) continue;
        clippable->OnClipped().Clear();
        engine::Component& component = clippable->LimbComponent();
        component.SetEnabled(false);
        world().Destroy(component);
    }
    OnMaxLimbsClipped.Raise();
}

}  // namespace game
