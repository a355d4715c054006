#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/log/log.h"
#include "platform/physics/physics_records.h"

namespace engine::detail {

namespace {

constexpr float kDefaultMargin = 0.04f;  // Bullet's default
constexpr float kSmallest = 1e-4f;       // units: thinner shapes are bumped up to this

std::unique_ptr<btCollisionShape> Fallback(const GameObject& owner, const char* why) {
    Log::Error(fmt::format("collider on \"{}\": {}; using a point-sized sphere", owner.name, why));
    return std::make_unique<btSphereShape>(kSmallest);
}

// A mesh's hull keeps the vertex farthest out, both ways, along the 13 axes
// through a cube's faces, edges and corners: at most 26 corners, found in one
// pass of additions over the vertices. A sliced piece gets its collider in
// the frame it falls free, where an exact hull of its few hundred vertices
// would cost a frame. The axes need no normalising: the order of the
// vertices along an axis does not depend on its length.
constexpr std::size_t kHullAxes = 13;

std::array<float, kHullAxes> AlongHullAxes(glm::vec3 v) {
    return {v.x,
            v.y,
            v.z,
            v.x + v.y,
            v.x - v.y,
            v.x + v.z,
            v.x - v.z,
            v.y + v.z,
            v.y - v.z,
            v.x + v.y + v.z,
            v.x + v.y - v.z,
            v.x - v.y + v.z,
            v.y + v.z - v.x};
}

std::unique_ptr<btConvexHullShape> HullOf(const std::vector<glm::vec3>& vertices, glm::vec3 scale) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    std::array<float, kHullAxes> highest, lowest;
    highest.fill(-kInfinity);
    lowest.fill(kInfinity);
    std::array<std::uint32_t, 2 * kHullAxes> corner{};  // the highest along each axis, then the lowest
    for (std::uint32_t i = 0; i < vertices.size(); ++i) {
        const std::array<float, kHullAxes> along = AlongHullAxes(vertices[i] * scale);
        for (std::size_t k = 0; k < kHullAxes; ++k) {
            if (along[k] > highest[k]) {
                highest[k] = along[k];
                corner[k] = i;
            }
            if (along[k] < lowest[k]) {
                lowest[k] = along[k];
                corner[kHullAxes + k] = i;
            }
        }
    }
    std::sort(corner.begin(), corner.end());
    std::array<btVector3, 2 * kHullAxes> points;
    int count = 0;
    for (std::size_t k = 0; k < corner.size(); ++k)
        if (k == 0 || corner[k] != corner[k - 1])
            points[std::size_t(count++)] = ToBt(vertices[corner[k]] * scale);
    // Built from the whole array at once: one allocation, one bounds pass.
    return std::make_unique<btConvexHullShape>(points[0].m_floats, count, int(sizeof(btVector3)));
}

}  // namespace

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, glm::vec3 scale,
                                             const GameObject& owner) {
    const glm::vec3 absScale = glm::abs(scale);
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            glm::vec3 half = glm::max(glm::abs(shape.size) * absScale * 0.5f, glm::vec3(kSmallest));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet keeps the margin inside the box: thin boxes need a thinner margin.
            box->setMargin(std::min(kDefaultMargin, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            float radius = std::abs(shape.radius) * std::max({absScale.x, absScale.y, absScale.z});
            return std::make_unique<btSphereShape>(std::max(radius, kSmallest));
        }
        case ColliderShape::Kind::Capsule: {
            int axis = shape.direction;
            float across = 0.0f;
            for (int other = 0; other < 3; ++other)
                if (other != axis) across = std::max(across, absScale[other]);
            float radius = std::max(std::abs(shape.radius) * across, kSmallest);
            float cylinder = std::max(std::abs(shape.height) * absScale[axis] - 2.0f * radius, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
        case ColliderShape::Kind::ConvexMesh: {
            if (!shape.mesh || shape.mesh->vertices.empty())
                return Fallback(owner, "mesh collider without vertices");
            auto hull = HullOf(shape.mesh->vertices, scale);
            hull->setMargin(0.01f);
            return hull;
        }
    }
    return Fallback(owner, "unknown shape kind");
}

ColliderRecord* ResolveCollider(const btCollisionObject* object, int childIndex) {
    auto* proxy = static_cast<const BulletProxy*>(object->getUserPointer());
    if (!proxy) return nullptr;
    ColliderRecord* record = proxy->trigger;
    if (!record) {
        const BodyRecord& entry = *proxy->entry;
        const auto& parts = entry.compound ? entry.children : entry.solids;
        if (parts.empty()) return nullptr;
        const bool inRange = childIndex >= 0 && std::size_t(childIndex) < parts.size();
        record = parts[inRange ? std::size_t(childIndex) : 0];
    }
    return record->live ? record : nullptr;
}

}  // namespace engine::detail
