#pragma once
// The enemy body the slicer cuts. Every piece of a cut is a copy of its
// object, so it carries this component again and can be cut by later strokes.

#include "platform/render/material.h"
#include "platform/slicer/sliceable.h"

namespace game {

class SliceableRagdoll : public engine::Sliceable {
    ENGINE_COMPONENT(SliceableRagdoll)
public:
    engine::MaterialRef sliceIndicatorMaterial;  ///< material of this character's cut markers
};

}  // namespace game
