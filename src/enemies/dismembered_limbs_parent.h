#pragma once
// Counts the limbs cut off a body and declares it finished: at once when the
// head or the hips go (a critical hit), otherwise when the count reaches
// `maxClippedLimbs`, a leg counting twice. A finished body's limbs go inert.

#include <vector>

#include "enemies/critical_limb.h"
#include "enemies/limb.h"
#include "platform/animation/humanoid_bones.h"

namespace game {

class DismemberedLimbsParent : public engine::Component {
    ENGINE_COMPONENT(DismemberedLimbsParent)
public:
    int maxClippedLimbs = 4;            ///< limb cuts that finish the body
    engine::Handle<CriticalLimb> head;  ///< its cut is a critical hit on the head bone
    engine::Handle<CriticalLimb> hips;  ///< its cut is a critical hit on the hips bone
    std::vector<engine::Handle<Limb>> rightArm, leftArm, rightLeg, leftLeg;  ///< inner limbs first

    engine::Event<> OnRightArmClipped;                    ///< a right-arm limb was cut
    engine::Event<> OnLegClipped;                         ///< a leg limb was cut
    engine::Event<> OnMaxLimbsClipped;                    ///< the body is finished
    engine::Event<engine::HumanBodyBones> OnCriticalHit;  ///< the head or the hips were cut

    /// Leg limbs cut so far.
    int ClippedLegsCount() const { return clippedLegsCount_; }
    /// Limb cuts counted towards maxClippedLimbs.
    int clippedLimbsCount = 0;

    /// The head, then both arms and both legs in array order; the hips are not in it.
    std::vector<engine::Handle<engine::Component>> allLimbs;

    /// Builds allLimbs and subscribes to every limb; does nothing without a head.
    void Awake() override;
    /// Cut-face material of every limb's loose copy (not of the head and hips).
    void SetSliceMaterial(const engine::MaterialRef& sliceMaterial);

private:
    void AddLimbs(const std::vector<engine::Handle<Limb>>& limbs);
    void Listen(const engine::Handle<Limb>& limb, void (DismemberedLimbsParent::*handler)());
    void Listen(IClippable& limb, void (DismemberedLimbsParent::*handler)());
    void CriticalHit(engine::HumanBodyBones bone);
    void LegHit();
    void CountTowardsMax();
    void CriticalDamage();

    int clippedLegsCount_ = 0;
    bool finished_ = false;
    std::vector<engine::Subscription> subscriptions_;
};

/// The limb behind one of `allLimbs`, or null once its component was removed.
IClippable* AsClippable(const engine::Handle<engine::Component>& limb);

}  // namespace game
