#pragma once
// The cutting weapon: it reports what its colliders touch and gives the three
// vectors every cutting plane is built from. The katana in the hand carries
// one, and so does every thrown shuriken. The hands decide when it can strike
// by switching its colliders; a kinematic rigid body on the sword's object
// makes the physics report its contacts.

#include <glm/glm.hpp>

#include "core/mono_cached.h"
#include "platform/physics/collision.h"

namespace game {

class Sword : public MonoCached {
    ENGINE_COMPONENT(Sword)
public:
    /// Pool group of the blood splashes left at a body hit.
    static constexpr const char* kBloodGroup = "Blood";

    glm::vec3 origin{0, -1, 0};    ///< blade's root point, local units
    glm::vec3 direction{0, 1, 0};  ///< along the blade from the root, local space
    glm::vec3 prevPosition{0};     ///< world position at the last frame, units

    /// World position of the blade's root point, units.
    glm::vec3 Origin() const;
    /// Unit vector along the blade in world space.
    glm::vec3 BladeDirection() const;
    /// Unit vector of the motion since the last frame; zero when the sword stood still.
    glm::vec3 MoveDirection() const;
    /// Normal of the stroke's cutting plane, MoveDirection × BladeDirection (not normalised).
    glm::vec3 StrokeNormal() const;

    /// Starts from where it is, so the first frame reports no motion.
    void Awake() override;
    /// Records the position the next frame's motion is measured from.
    void Update() override;
    /// Hands the sword to the body, head and bullet on the struck object, in that order.
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
