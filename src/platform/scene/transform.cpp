/*
 * Turns local poses into world poses through a lazily filled cache, and offers the pose, direction
 * and hierarchy operations built on it. A setter writes the local pose and marks the transform and
 * its descendants dirty; the next world read recomputes from the parent downwards. World-space
 * setters first convert their input into the parent's space, then store it as a local pose. Dirty
 * flags and stamps depend on changes going through MarkDirty, so code that writes the local fields
 * directly must call it. Relinking to another parent is left to World, which also updates scenes
 * and activation.
 */
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine {

namespace {
// fmod keeps the sign, so -90 becomes 270 after the added turn. Values within 1e-4 of a full turn
// become 0, which keeps a rounding error such as -1e-9 from showing up as 360.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    if (wrapped >= 360.0f - 1e-4f) wrapped = 0;
    return wrapped;
}
}  // namespace

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    const float length = glm::length(forward);
    // Written as a negated comparison so that a NaN length also takes this exit and yields the
    // identity.
    if (!(length > 1e-12f)) return glm::quat(1, 0, 0, 0);
    forward /= length;
    // A near-zero cross product means `up` gives no sideways axis to build on. For a forward of
    // (0, 1, 0) the replacement is (0, 0, -1).
    if (glm::length(glm::cross(up, forward)) < 1e-6f) {
        // Looking straight along `up`: any perpendicular up will do.
        up = std::abs(forward.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, forward.y > 0 ? -1 : 1);
    }
    return glm::quatLookAtLH(forward, up);
}

// Quaternion products act right to left on a vector. EulerAnglesOf extracts in the same Y, X, Z
// order, so changing one without the other breaks the round trip.
glm::quat EulerRotation(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Normalised first because the matrix conversion assumes a unit quaternion. A pitch of -30 degrees
// comes back as 330, so compare angles with the wrap in mind.
glm::vec3 EulerAnglesOf(glm::quat rotation) {
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(rotation)), y, x, z);
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

// Copies the local pose alone: the new transform has no parent or children, starts dirty and has
// stamp 0.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

namespace {
std::uint64_t lastPoseStamp = 0;  // transforms live on the main thread
}  // namespace

// Takes the newest stamp on the path to the root, so a move of an ancestor shows without writing
// to its descendants. With own stamp 3 and a parent stamped 7, the result is 7.
std::uint64_t Transform::poseStamp() const {
    std::uint64_t stamp = stamp_;
    for (const Transform* t = parent_; t; t = t->parent_) stamp = std::max(stamp, t->stamp_);
    return stamp;
}

void Transform::MarkDirty() {
    // Stamped before the early return, so a second set still raises the stamp when nobody has read
    // the pose in between.
    stamp_ = ++lastPoseStamp;
    if (dirty_) return;  // children of a dirty transform are dirty already
    dirty_ = true;
    for (Transform* child : children_) child->MarkDirty();
}

// Const because it fills only the mutable cache. Asking the parent for its matrix cleans the whole
// chain above first, so a clean transform never sits under a dirty one; MarkDirty's early return
// relies on that.
void Transform::Recompute() const {
    // Translation × rotation × scale, written out: the rotation's columns scaled, the position last.
    const glm::mat3 rotation = glm::mat3_cast(localRotation_);
    const glm::mat4 local(glm::vec4(rotation[0] * localScale_.x, 0),
                          glm::vec4(rotation[1] * localScale_.y, 0),
                          glm::vec4(rotation[2] * localScale_.z, 0), glm::vec4(localPosition_, 1));
    if (parent_) {
        localToWorld_ = parent_->localToWorldMatrix() * local;
        // Rotation is carried separately because a matrix with uneven scales in its chain can be
        // skewed and no longer give a plain rotation.
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

// The reference points into the cache, so its contents change with a later recompute; copy it to
// keep an old pose.
const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) Recompute();
    return localToWorld_;
}
// Every world matrix here is affine (a chain of translations, rotations and scales).
glm::mat4 Transform::worldToLocalMatrix() const { return glm::affineInverse(localToWorldMatrix()); }

glm::vec3 Transform::localEulerAngles() const { return EulerAnglesOf(localRotation_); }
void Transform::SetLocalPosition(glm::vec3 position) {
    localPosition_ = position;
    MarkDirty();
}
void Transform::SetLocalRotation(glm::quat rotation) {
    // Unit length is what lets mat3_cast give a pure rotation and InParentSpace use the conjugate
    // as the inverse.
    localRotation_ = glm::normalize(rotation);
    MarkDirty();
}
void Transform::SetLocalScale(glm::vec3 scale) {
    localScale_ = scale;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(EulerRotation(degrees)); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }
glm::quat Transform::rotation() const {
    if (dirty_) Recompute();
    return worldRotation_;
}
// Multiplies scales per axis up the chain and ignores the rotations between them, so it is
// approximate when a turned child has an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}
glm::vec3 Transform::eulerAngles() const { return EulerAnglesOf(rotation()); }

glm::vec3 Transform::InParentSpace(glm::vec3 position) const {
    if (!parent_) return position;
    // Under an unscaled parent (bones, bodies, most of a scene) the way back is
    // a turn and a shift; only scaled parents need their matrix inverted.
    if (parent_->lossyScale() == glm::vec3(1.0f))
        return glm::conjugate(parent_->rotation()) * (position - parent_->position());
    return glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(position, 1));
}

void Transform::SetPosition(glm::vec3 position) { SetLocalPosition(InParentSpace(position)); }
void Transform::SetRotation(glm::quat rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(EulerRotation(degrees)); }
void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    // Both at once: one walk down the children to mark them dirty (physics sets every body this way).
    if (parent_) {
        localPosition_ = InParentSpace(position);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * rotation);
    } else {
        localPosition_ = position;
        localRotation_ = glm::normalize(rotation);
    }
    MarkDirty();
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    const glm::vec3 direction = target - position();
    // A target at the object's own position gives no direction, and the rotation is left as it
    // was.
    if (glm::length(direction) > 1e-6f) SetRotation(LookRotation(direction, worldUp));
}
void Transform::Rotate(glm::vec3 eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    SetLocalRotation(localRotation_ * EulerRotation(eulerDegrees));
}
void Transform::Translate(glm::vec3 worldOffset) { SetPosition(position() + worldOffset); }

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    // The inverse is computed on each call and not cached, so for many points fetch
    // worldToLocalMatrix once.
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1));
}
glm::vec3 Transform::TransformDirection(glm::vec3 local) const { return rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(rotation()) * world;
}
glm::vec3 Transform::TransformVector(glm::vec3 local) const {
    // The zero fourth component drops the translation, while TransformPoint uses 1 to include it.
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 0));
}

Transform& Transform::root() {
    Transform* top = this;
    while (top->parent_) top = top->parent_;
    return *top;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    world().Reparent(gameObject(), parent, worldPositionStays);
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : gameObject().scene()->rootTransforms();
    auto found = std::find(siblings.begin(), siblings.end(), this);
    // Gives -1 if the list does not hold this transform.
    return found == siblings.end() ? -1 : int(found - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : gameObject().scene()->rootTransforms();
    auto found = std::find(siblings.begin(), siblings.end(), this);
    if (found == siblings.end()) return;
    siblings.erase(found);
    // Clamped after the removal, so the index counts the remaining siblings. Moving A to 5 among
    // A, B, C clamps to 2 and yields B, C, A.
    index = std::clamp(index, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    // Sibling order decides the order of component callbacks, so World must rebuild its call list;
    // the pose itself is unaffected.
    world().MarkHierarchyChanged();
}

// Takes one name per pass: "Route/Point1" looks for "Route", then for "Point1" below it. The first
// child with a matching name is followed, without going back to try a later namesake. An empty
// path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->gameObject().name == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace engine
