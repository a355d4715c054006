#pragma once
// Joins the rigid body on this object to `connectedBody` (or to the world
// when it has none) at `anchor`. Removing or disabling the joint lets the two
// move apart at once; a cut-off limb loses its joint and falls free. The
// joint is made when both bodies exist, with the poses they have then.

#include <glm/glm.hpp>

#include "platform/physics/rigid_body.h"
#include "platform/scene/handle.h"

namespace engine {

namespace detail {
struct JointRecord;
}

class Joint : public Component {
public:
    Handle<RigidBody> connectedBody;   ///< the other body; absent joins to the world
    glm::vec3 anchor{0.0f};            ///< pivot in this object's local space, units
    glm::vec3 axis{1.0f, 0.0f, 0.0f};  ///< main axis in local space (twist or hinge axis)
    bool enableCollision = false;      ///< whether the joined bodies still collide

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    detail::PhysicsLink<detail::JointRecord> link_;
};

/// A character joint: twist about `axis` and a cone of swing around it.
class CharacterJoint final : public Joint {
    ENGINE_COMPONENT(CharacterJoint)
public:
    glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};  ///< local; the first swing limit turns about it
    float lowTwistLimit = -20.0f;           ///< degrees about `axis`
    float highTwistLimit = 70.0f;           ///< degrees; twist is kept within ±max(|low|, |high|)
    float swing1Limit = 40.0f;              ///< degrees about `swingAxis`
    float swing2Limit = 40.0f;              ///< degrees about the third axis
};

/// A hinge: rotation about `axis` only, optionally between two angles.
class HingeJoint final : public Joint {
    ENGINE_COMPONENT(HingeJoint)
public:
    bool useLimits = false;
    float minAngle = -90.0f;  ///< degrees
    float maxAngle = 90.0f;   ///< degrees
};

}  // namespace engine
