#pragma once
// What a collision callback receives: the other collider and where the two
// touch. Valid during the callback only; keep handles, not these pointers.

#include <array>
#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class RigidBody;
class Transform;

/// One point where two colliders touch.
struct ContactPoint {
    glm::vec3 point{0.0f};    ///< world units, on the surface of the other collider
    glm::vec3 normal{0.0f};   ///< unit vector from the other collider towards this one
    float separation = 0.0f;  ///< units; negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;      ///< the other collider
    Collider* thisCollider = nullptr;  ///< ours, the one that was touched
    RigidBody* rigidbody = nullptr;    ///< the other collider's attached body, or null
    glm::vec3 relativeVelocity{0.0f};  ///< units per second, the other's velocity minus ours at the contact
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;  ///< 0 on exit

    GameObject& gameObject() const;  ///< the other collider's object
    Transform& transform() const;    ///< the other collider's transform
    const ContactPoint& GetContact(int index) const { return contacts[index]; }
};

}  // namespace engine
