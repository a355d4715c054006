/*
 * Measures the sword's motion from frame to frame and passes the sword to the targets it strikes.
 * `Awake` and `Update` store the position that `MoveDirection` subtracts from the current one, and
 * `StrokeNormal` combines that motion with the blade's direction. On a contact, `OnCollisionEnter`
 * looks for each kind of target in turn, calls its `AppendSlice` and then raises the hit event.
 */
#include "weapons/sword.h"

#include "core/object_pooler.h"
#include "core/observer.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "weapons/sword_target.h"

namespace game {
namespace {

// Below this the sword counts as standing still (units per frame).
constexpr float kStillDistance = 1e-6f;

// Disabled components and those of another kind are passed over, and the first match wins. The
// cast gives null for a component that is no target.
ISwordTarget* FindTarget(const engine::GameObject& object, SwordTargetKind kind) {
    for (const auto& component : object.components()) {
        auto* target = dynamic_cast<ISwordTarget*>(component.get());
        if (target && component->enabled() && target->TargetKind() == kind) return target;
    }
    return nullptr;
}

// Turns +Y onto `up`, the blood splash's spray axis.
glm::quat UpAlong(glm::vec3 up) {
    const float length = glm::length(up);
    // A near-zero vector has no usable direction to divide out, so the identity rotation is
    // returned instead.
    if (length < kStillDistance) return glm::quat(1, 0, 0, 0);
    return glm::quat(glm::vec3(0, 1, 0), up / length);
}

}  // namespace

glm::vec3 Sword::Origin() const { return transform().TransformPoint(origin); }

glm::vec3 Sword::BladeDirection() const {
    const float length = glm::length(direction);
    return length > 0 ? transform().rotation() * (direction / length) : glm::vec3(0);
}

glm::vec3 Sword::MoveDirection() const {
    const glm::vec3 moved = transform().position() - prevPosition;
    const float length = glm::length(moved);
    return length > kStillDistance ? moved / length : glm::vec3(0);
}

// Motion along +X with the blade along +Y gives +Z. The result is zero when the sword stood still
// or moved along its own blade, and then it defines no plane.
glm::vec3 Sword::StrokeNormal() const { return glm::cross(MoveDirection(), BladeDirection()); }

void Sword::Awake() { prevPosition = transform().position(); }

// From here until the object moves again, `MoveDirection` returns zero.
void Sword::Update() { prevPosition = transform().position(); }

void Sword::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.collider) return;
    // Held as a handle: a target may destroy or disable things while it cuts.
    engine::Handle<engine::GameObject> struck(collision.gameObject());
    const glm::vec3 struckPosition = struck->transform().position();
    Observer* hub = Observer::Instance();

    if (ISwordTarget* body = FindTarget(*struck, SwordTargetKind::Body)) {
        body->AppendSlice(*this);
        const bool touched = collision.contactCount > 0;
        const glm::vec3 point = touched ? collision.contacts[0].point : struckPosition;
        const glm::vec3 normal = touched ? collision.contacts[0].normal : glm::vec3(0, 1, 0);
        if (hub) hub->OnSwordHit.Raise(point);
        if (ObjectPooler* pooler = ObjectPooler::Instance())
            pooler->SpawnRandomObject(kBloodGroup, point, UpAlong(normal));
    }
    // The cut just made may have destroyed the object, so the handle is tested again before its
    // components are searched.
    if (!struck) return;
    if (ISwordTarget* head = FindTarget(*struck, SwordTargetKind::Head)) {
        head->AppendSlice(*this);
        if (hub) hub->OnSwordHit.Raise(struck ? struck->transform().position() : struckPosition);
    }
    if (!struck) return;
    if (ISwordTarget* bullet = FindTarget(*struck, SwordTargetKind::Bullet)) {
        bullet->AppendSlice(*this);
        // The position is read after the cut; if the object is gone by then, the one saved at the
        // start stands in.
        if (hub) hub->OnSwordHit.Raise(struck ? struck->transform().position() : struckPosition);
    }
}

}  // namespace game
