#pragma once
// A rigid head the slicer cuts. Every piece is a copy of its object, so it
// carries this component again and later strokes cut it too.

#include "platform/render/material.h"
#include "platform/slicer/sliceable.h"

namespace game {

class SliceableHead : public engine::Sliceable {
    ENGINE_COMPONENT(SliceableHead)
public:
    engine::MaterialRef sliceIndicatorMaterial;  ///< material of the cut markers on this head
};

}  // namespace game
