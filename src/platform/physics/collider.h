#pragma once
// Base of the collision shapes. A collider takes part in physics while it is
// enabled on an active object: disabling either takes it out of contact
// reporting at once (pairs it was in report their exit after the next step).
// Switching it off and on rebuilds nothing: the physics world keeps its shape
// until the collider is destroyed (or made before it is first switched on,
// for a copy kept in a pool).
// A collider belongs to the rigid body on its object or the nearest ancestor;
// without one it is static and follows its transform every physics step.

#include <glm/glm.hpp>

#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace engine {

class RigidBody;
class PhysicsWorld;

namespace detail {
struct ColliderRecord;
/// Pointer into the physics world; a copied component starts unlinked.
template <class Record>
struct PhysicsLink {
    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }
    Record* record = nullptr;
    // The world that holds the record. The component's destructor lets go of
    // it: a component prepared while inactive is never woken, so OnDestroy
    // would not reach it.
    PhysicsWorld* world = nullptr;
};
/// The collider's record in the physics world, or null while it has none.
ColliderRecord* RecordOf(const Collider& collider);
}  // namespace detail

/// What the physics world builds a shape from; compared every step so that
/// editing a field (a bullet's sphere radius) rebuilds the shape.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, ConvexMesh };
    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};      ///< local units
    glm::vec3 size{1.0f};        ///< box: full extents, local units
    float radius = 0.5f;         ///< sphere and capsule, local units
    float height = 2.0f;         ///< capsule tip to tip, local units
    int direction = 1;           ///< capsule axis: 0 X, 1 Y, 2 Z
    const Mesh* mesh = nullptr;  ///< convex mesh
    std::size_t meshVertexCount = 0;
    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
public:
    glm::vec3 center{0.0f};  ///< centre of the shape, local units
    bool isTrigger = false;  ///< reports overlaps, pushes nothing

    /// The rigid body on this object or the nearest ancestor, or null.
    RigidBody* attachedRigidbody() const;
    /// World box around the shape as it stands now.
    Bounds bounds() const;
    /// The shape in local terms.
    virtual ColliderShape Shape() const = 0;

    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend detail::ColliderRecord* detail::RecordOf(const Collider& collider);
    detail::PhysicsLink<detail::ColliderRecord> link_;
};

}  // namespace engine
