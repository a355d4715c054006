#pragma once
// Holds the mesh a MeshRenderer on the same object draws. The mesh is shared
// (copies of a template draw the same data); `mesh()` makes an own copy first
// so code that edits it never touches the other users.

#include <memory>

#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace engine {

using MeshRef = std::shared_ptr<Mesh>;

class MeshFilter final : public Component {
    ENGINE_COMPONENT(MeshFilter)
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshRef mesh) : sharedMesh(std::move(mesh)) {}

    MeshRef sharedMesh;  ///< the mesh as placed; may be shared with other filters

    /// This filter's own copy of the mesh (made on first call); null without a mesh.
    Mesh* mesh();
    /// True once `mesh()` has made the copy (or an own mesh was given).
    bool ownsMesh() const { return sharedMesh && sharedMesh.get() == ownMesh_; }
    /// Makes `mesh` this filter's own mesh (the slicer hands each piece its result).
    void SetOwnMesh(MeshRef mesh);

private:
    Mesh* ownMesh_ = nullptr;  // identity only: the shared_ptr above keeps it alive
};

}  // namespace engine
