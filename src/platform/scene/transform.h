#pragma once
// Position, rotation and scale of an object, and its place in the hierarchy.
// Rotations use +Z forward, +Y up, +X right; angles are degrees.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"

namespace engine {

class Transform final : public Component {
    ENGINE_COMPONENT(Transform)
public:
    Transform() = default;
    Transform(const Transform& other);

    // Local pose, relative to the parent.
    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    glm::vec3 localEulerAngles() const;  ///< degrees
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    void SetLocalScale(glm::vec3 scale);
    void SetLocalEulerAngles(glm::vec3 degrees);

    // World pose.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const;  ///< degrees
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    void SetEulerAngles(glm::vec3 degrees);
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);

    glm::vec3 forward() const;  ///< world +Z of this object
    glm::vec3 right() const;    ///< world +X
    glm::vec3 up() const;       ///< world +Y
    /// Turns +Z towards `target` with +Y as close to `worldUp` as it can.
    void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});
    void Rotate(glm::vec3 eulerDegrees);  ///< about the local axes
    void Translate(glm::vec3 worldOffset);

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;  ///< rotation only
    glm::vec3 InverseTransformDirection(glm::vec3 world) const;
    glm::vec3 TransformVector(glm::vec3 local) const;  ///< rotation and scale

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    std::size_t childCount() const { return children_.size(); }
    Transform& GetChild(std::size_t index) const { return *children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    /// Makes room for `count` children, so that objects parented here in a
    /// running level (a holder that takes one at a time) do not grow the list.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    /// Re-parents; `worldPositionStays` keeps the world pose, else the local pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// A descendant by slash-separated names ("Route/Point1/Stand"), or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;  ///< true for itself too

    /// Grows whenever the world pose may have changed: a set of this
    /// transform or of an ancestor, or a new parent. Cheaper than keeping
    /// and comparing a pose to notice that something moved it.
    std::uint64_t poseStamp() const;

private:
    friend class World;
    void MarkDirty();
    void Recompute() const;
    /// A world position in the parent's space (the local position it would have).
    glm::vec3 InParentSpace(glm::vec3 position) const;

    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable glm::mat4 localToWorld_{1};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    std::uint64_t stamp_ = 0;  // of the last change to this transform itself
};

/// Rotation that turns +Z to `forward` with +Y as close to `up` as it can.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
/// Rotation from Euler angles in degrees, applied Z, then X, then Y.
glm::quat EulerRotation(glm::vec3 degrees);
/// Euler angles in degrees (each in [0, 360)) of a rotation, the inverse of EulerRotation.
glm::vec3 EulerAnglesOf(glm::quat rotation);

}  // namespace engine
