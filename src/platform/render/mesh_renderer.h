#pragma once
// Draws the mesh of the MeshFilter on the same object, one material per submesh.

#include "platform/render/renderer.h"

namespace engine {

class MeshFilter;

class MeshRenderer final : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
public:
    /// The filter on this object, or null.
    MeshFilter* meshFilter() const;
    /// World box of the filter's mesh bounds (as last recalculated).
    Bounds bounds() const override;
};

}  // namespace engine
