#pragma once
// The convex hull of a mesh: what sliced pieces collide with. The hull is
// built from the vertices when the collider is enabled or its mesh changes
// (another mesh object or another vertex count).

#include <memory>

#include "platform/physics/collider.h"

namespace engine {

class MeshCollider final : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    std::shared_ptr<const Mesh>
        sharedMesh;  ///< the mesh whose hull collides; an empty mesh collides as a point
    /// Always treated as true: only hulls are simulated. Kept so content that
    /// writes it loads; a false value is logged once per collider.
    bool convex = true;

    ColliderShape Shape() const override;
};

}  // namespace engine
