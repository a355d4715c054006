/*
 * Answers what box a mesh covers in the world, using the mesh of the filter on the same object, or
 * the base class's box at the position when there is no filter or no mesh.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/mesh_filter.h"
#include "platform/scene/game_object.h"

namespace engine {

MeshFilter* MeshRenderer::meshFilter() const { return GetComponent<MeshFilter>(); }

Bounds MeshRenderer::bounds() const {
    MeshFilter* filter = meshFilter();
    if (!filter || !filter->sharedMesh) return Renderer::bounds();
    return WorldBoundsOf(filter->sharedMesh->bounds);
}

}  // namespace engine
