/*
 * Gives a filter its own mesh on first demand, marking ownership by a raw pointer matching
 * sharedMesh.
 */
#include "platform/render/mesh_filter.h"

namespace engine {

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    if (!ownsMesh()) SetOwnMesh(std::make_shared<Mesh>(*sharedMesh));
    return sharedMesh.get();
}

void MeshFilter::SetOwnMesh(MeshRef mesh) {
    sharedMesh = std::move(mesh);
    ownMesh_ = sharedMesh.get();
}

}  // namespace engine
