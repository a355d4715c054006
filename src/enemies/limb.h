#pragma once
// A limb of a body that a cut takes off: it shrinks to nothing on the body
// (with everything outward of it) and a loose copy drops from a pool in its
// place, the whole arm when the outer limbs were still on, the limb alone
// when they were already gone.

#include <memory>

#include "core/pool.h"
#include "enemies/clippable.h"
#include "platform/render/material.h"

namespace game {

class Limb : public engine::Component, public IClippable {
    ENGINE_COMPONENT(Limb)
public:
    /// Local scale of a cut limb. Not quite zero: a skinned body cut later
    /// inverts its bones' matrices, which a zero scale would make infinite.
    static constexpr float kClippedScale = 1e-3f;

    std::shared_ptr<Pool> fullLimbWithChildLimbs;    ///< loose copy of this limb with its outer limbs
    std::shared_ptr<Pool> limbAsPart;                ///< loose copy of this limb alone
    engine::Handle<Limb> childLimb;                  ///< the next limb outwards; optional
    bool isClipped = false;                          ///< cut off, or lost with an inner limb
    engine::Handle<engine::GameObject> spawnedLimb;  ///< the loose copy, once cut
    engine::MaterialRef spawnedSliceMaterial;        ///< cut-face material of the loose copy

    engine::Component& LimbComponent() override { return *this; }
    engine::Event<>& OnClipped() override { return onClipped_; }
    /// Hides the limb, drops its loose copy and marks it and its outer limbs cut; once only.
    void CutOff() override;

    /// The cut-face material the loose copy gets.
    void SetSliceMaterial(engine::MaterialRef sliceMaterial) {
        spawnedSliceMaterial = std::move(sliceMaterial);
    }
    /// This limb and every limb down its childLimb chain count as cut.
    void SetUnclippable();

private:
    void SpawnLooseLimb();
    void SetSliceMaterialToLimb();

    engine::Event<> onClipped_;
};

}  // namespace game
