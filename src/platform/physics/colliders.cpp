/*
 * Ties colliders to the physics world and works out their shape, world bounds and attached body.
 * Enabling and disabling go through the world's PhysicsWorld, while a collider's link leads to its
 * record and from there to the entry that caches hierarchy facts. Those facts are recomputed
 * together, and attachedRigidbody() refreshes them before reading. Each collider class turns its
 * own fields into one ColliderShape, which bounds() converts into a world box.
 */
#include <algorithm>
#include <limits>
#include <type_traits>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_records.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine {

namespace detail {

RigidBody* RigidBodyInParent(const GameObject& object) {
    // Only a component named RigidBody can be one, as nothing derives from it;
    // the name is a virtual call, where a failed dynamic_cast walks type names.
    static_assert(std::is_final_v<RigidBody>);
    // The walk starts at the object itself, so the nearest body wins. A disabled body is returned
    // too, as its state is not tested.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& component : t->gameObject().components())
            if (component->TypeName() == "RigidBody")
                if (auto* body = dynamic_cast<RigidBody*>(component.get())) return body;
    return nullptr;
}

void RecomputeHierarchyFacts(BodyRecord& entry) {
    entry.factsVersion = entry.object->world().hierarchyVersion();
    // The callbacks the components of `owner` override; bit i of `listeners` for each component i that has
    // any.
    auto heardOn = [](const GameObject& owner, std::uint64_t& listeners) {
        std::uint8_t heard = 0;
        listeners = 0;
        const auto& components = owner.components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            const std::uint8_t callbacks = components[i]->contactInterest().callbacks;
            heard |= callbacks;
            // Components 0 and 2 with callbacks give binary 101. One at or past kListenerBits gets
            // no bit but still counts in `heard`, so readers of the mask must treat it as a
            // possible listener.
            if (callbacks && i < kListenerBits) listeners |= std::uint64_t(1) << i;
        }
        return heard;
    };
    entry.attachedBody = RigidBodyInParent(*entry.object);
    entry.heard = heardOn(*entry.object, entry.listeners);
    // Merging the body object's callbacks keeps an event from being skipped when only the body's
    // object listens. Its mask is dropped, since `listeners` indexes the components of the entry's
    // own object.
    if (entry.attachedBody && &entry.attachedBody->gameObject() != entry.object) {
        std::uint64_t bodyListeners;  // the body's object is broadcast to whole
        entry.heard |= heardOn(entry.attachedBody->gameObject(), bodyListeners);
    }
}

ColliderRecord* RecordOf(const Collider& collider) { return collider.link_.record; }

}  // namespace detail

GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }

RigidBody* Collider::attachedRigidbody() const {
    // The enabled body of the collider's own object is known without a walk up
    // the hierarchy; contact delivery asks this for every event.
    detail::BodyRecord* entry = link_.record ? link_.record->entry : nullptr;
    // Without a record there is no cache, so each call walks the hierarchy.
    if (!entry) return detail::RigidBodyInParent(gameObject());
    if (entry->body) return entry->body;
    detail::RefreshHierarchyFacts(*entry);
    return entry->attachedBody;
}

void Collider::OnEnable() {
    if (PhysicsWorld* physics = world().GetSystem<PhysicsWorld>()) physics->Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* physics = world().GetSystem<PhysicsWorld>()) physics->Unregister(*this);
}

Collider::~Collider() {
    // Parking leaves a record in place, so a collider that is already off can still have one to
    // forget here.
    if (link_.record && link_.world) link_.world->Forget(*this);
}

Bounds Collider::bounds() const {
    ColliderShape shape = Shape();
    glm::vec3 half{0.0f};
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            half = glm::abs(shape.size) * 0.5f;
            break;
        case ColliderShape::Kind::Sphere:
            half = glm::vec3(shape.radius);
            break;
        case ColliderShape::Kind::Capsule:
            half = glm::vec3(shape.radius);
            // Height includes the round ends and never counts for less than the diameter: radius
            // 0.5 gives 1 for height 2, but 0.5 for height 0.6.
            half[shape.direction] = std::max(shape.radius, shape.height * 0.5f);
            break;
        case ColliderShape::Kind::ConvexMesh: {
            // Without vertices the half size stays zero and the bounds shrink to a point at the
            // centre.
            if (shape.mesh && !shape.mesh->vertices.empty()) {
                Bounds local{glm::vec3(std::numeric_limits<float>::max()),
                             glm::vec3(-std::numeric_limits<float>::max())};
                for (glm::vec3 v : shape.mesh->vertices) {
                    local.min = glm::min(local.min, v);
                    local.max = glm::max(local.max, v);
                }
                // The mesh need not surround its origin: vertices from x = 0 to 4 move the centre
                // by 2 and give a half size of 2. Only the local copy of the shape changes.
                shape.center += local.Center();
                half = local.Size() * 0.5f;
            }
            break;
        }
    }
    const glm::mat4& toWorld = transform().localToWorldMatrix();
    // Half extents of a box through a linear map: sum of |columns| × half.
    glm::vec3 worldCenter = glm::vec3(toWorld * glm::vec4(shape.center, 1.0f));
    glm::vec3 worldHalf{0.0f};
    // A box of half size 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
    // Spheres and capsules pass through as boxes too, so their bounds can be loose when rotated.
    for (int axis = 0; axis < 3; ++axis) worldHalf += glm::abs(glm::vec3(toWorld[axis])) * half[axis];
    return Bounds{worldCenter - worldHalf, worldCenter + worldHalf};
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = center;
    shape.size = size;
    return shape;
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = center;
    shape.radius = radius;
    return shape;
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = center;
    shape.radius = radius;
    shape.height = height;
    // An axis outside 0 to 2 becomes 1 (y), which keeps the indexing by direction in bounds() in
    // range.
    shape.direction = direction < 0 || direction > 2 ? 1 : direction;
    return shape;
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::ConvexMesh;
    shape.center = center;
    // A plain pointer that owns nothing: the shape must not be read through it once the mesh is
    // gone.
    shape.mesh = sharedMesh.get();
    shape.meshVertexCount = sharedMesh ? sharedMesh->vertices.size() : 0;
    return shape;
}

}  // namespace engine
