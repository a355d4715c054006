/*
 * Describes the physics components to the type registry: each gets a name, its fields and, where
 * values can be wrong, a check that reports errors against a field. Two templates add the fields
 * common to colliders and to joints, then return the builder so that the caller can chain the
 * fields of the concrete type. The checks only report and leave the component's values as they
 * are.
 */
#include "platform/physics/physics_content.h"

#include <fmt/format.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/render_content.h"  // the mesh codec of MeshCollider::sharedMesh

namespace engine {

namespace {

/// The fields every collider shares, on the builder of a concrete one.
template <class T>
TypeRegistry::Builder<T> AddCollider(TypeRegistry& registry, std::string name) {
    auto builder = registry.AddComponent<T>(std::move(name));
    // The chain's result is dropped and the named builder returned, so the fields added here come
    // before those of the concrete type.
    builder.Field("center", &T::center).Field("isTrigger", &T::isTrigger);
    return builder;
}

/// The fields every joint shares.
template <class T>
TypeRegistry::Builder<T> AddJoint(TypeRegistry& registry, std::string name) {
    auto builder = registry.AddComponent<T>(std::move(name));
    builder.Field("connectedBody", &T::connectedBody)
        .Field("anchor", &T::anchor)
        .Field("axis", &T::axis)
        .Field("enableCollision", &T::enableCollision);
    return builder;
}

// The physics world falls back to a tiny sphere for shapes it cannot build;
// in content such a shape is a mistake worth naming.
void CheckRadius(float radius, CheckReport& report) {
    // Zero is an error as well as negative values, unlike a box's size, where zero passes.
    if (radius <= 0) report.Error("radius", fmt::format("expected a radius above 0, found {}", radius));
}

}  // namespace

void RegisterPhysicsTypes(TypeRegistry& registry) {
    AddCollider<BoxCollider>(registry, "BoxCollider")
        .Field("size", &BoxCollider::size)
        .Check([](const BoxCollider& box, CheckReport& report) {
            // One report covers all three sides: (1,0,1) passes, while (1,-1,-1) gives a single
            // error.
            if (box.size.x < 0 || box.size.y < 0 || box.size.z < 0)
                report.Error("size", "a box's size cannot be negative");
        });
    AddCollider<SphereCollider>(registry, "SphereCollider")
        .Field("radius", &SphereCollider::radius)
        .Check([](const SphereCollider& sphere, CheckReport& report) { CheckRadius(sphere.radius, report); });
    AddCollider<CapsuleCollider>(registry, "CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction)
        .Check([](const CapsuleCollider& capsule, CheckReport& report) {
            CheckRadius(capsule.radius, report);
            // Independent of the radius check, so a capsule with radius 0 and direction 3 gets
            // both errors.
            if (capsule.direction < 0 || capsule.direction > 2)
                report.Error("direction", fmt::format("expected an axis 0 (X), 1 (Y) or 2 (Z), found {}",
                                                      capsule.direction));
        });
    // Has no check: an empty mesh is allowed and collides as a point, and a false `convex` must
    // still load.
    AddCollider<MeshCollider>(registry, "MeshCollider")
        .Field("sharedMesh", &MeshCollider::sharedMesh)
        .Field("convex", &MeshCollider::convex);

    registry.AddComponent<RigidBody>("RigidBody")
        .Field("mass", &RigidBody::mass)
        .Field("drag", &RigidBody::drag)
        .Field("angularDrag", &RigidBody::angularDrag)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("freezeRotation", &RigidBody::freezeRotation)
        .Check([](const RigidBody& body, CheckReport& report) {
            // Zero is refused because Bullet takes a mass of 0 to mean a static body.
            if (body.mass <= 0)
                report.Error("mass", fmt::format("expected kilograms above 0, found {}", body.mass));
            // Zero damping is valid and means that nothing is slowed.
            if (body.drag < 0) report.Error("drag", "damping cannot be negative");
            if (body.angularDrag < 0) report.Error("angularDrag", "damping cannot be negative");
        });

    // The order of the twist limits is not checked, since MakeJoint uses only the larger magnitude
    // of the two.
    AddJoint<CharacterJoint>(registry, "CharacterJoint")
        .Field("swingAxis", &CharacterJoint::swingAxis)
        .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
        .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
        .Field("swing1Limit", &CharacterJoint::swing1Limit)
        .Field("swing2Limit", &CharacterJoint::swing2Limit);
    AddJoint<HingeJoint>(registry, "HingeJoint")
        .Field("useLimits", &HingeJoint::useLimits)
        .Field("minAngle", &HingeJoint::minAngle)
        .Field("maxAngle", &HingeJoint::maxAngle)
        .Check([](const HingeJoint& hinge, CheckReport& report) {
            // Angles are compared only when they are in use, so 30 and -30 pass while `useLimits`
            // is false. Equal angles pass too and lock the hinge at that angle. Bullet treats a
            // lower limit above the upper one as no limit at all, which would silently free the
            // hinge.
            if (hinge.useLimits && hinge.minAngle > hinge.maxAngle)
                report.Error("minAngle",
                             fmt::format("minAngle {} is above maxAngle {}", hinge.minAngle, hinge.maxAngle));
        });
}

}  // namespace engine
