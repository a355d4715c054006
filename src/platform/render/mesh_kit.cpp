#include "platform/render/mesh_kit.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>
#include "platform/scene/check.h"

namespace engine {

namespace {

constexpr float kPi = glm::pi<float>();

/// One point of a surface-of-revolution profile, read from top to bottom.
struct ProfilePoint {
    float radius;      ///< distance from the Y axis, units (0 at a pole)
    float y;           ///< height, units
    glm::vec2 normal;  ///< (outward radial, up) components of the surface normal
};

void AddVertex(Mesh& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    mesh.vertices.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uv.push_back(uv);
}

void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    auto& list = mesh.submeshes[0];
    list.insert(list.end(), {a, b, c});
}

/// Adds one smooth band of a surface of revolution. Consecutive points are
/// joined by strips; a point of radius 0 closes its end with a fan, so a band
/// from pole to pole is closed on its own. Bands meeting at the same ring
/// share positions but not vertices, which gives a hard edge there.
void AddBand(Mesh& mesh, const std::vector<ProfilePoint>& band, int segments) {
    const auto first = std::uint32_t(mesh.vertices.size());
    const int columns = segments + 1;  // the seam column repeats the first, for texture coordinates
    for (std::size_t row = 0; row < band.size(); ++row) {
        const ProfilePoint& point = band[row];
        for (int column = 0; column < columns; ++column) {
            const float u = float(column) / float(segments);
            // A pole vertex sits half a segment on, so each fan triangle gets its own.
            // The seam column takes the first column's angle exactly, so the seam welds.
            const float turn = float(column % segments) / float(segments);
            const float angle = 2.0f * kPi * (point.radius == 0.0f ? turn + 0.5f / float(segments) : turn);
            const glm::vec3 radial(std::sin(angle), 0.0f, std::cos(angle));
            const glm::vec3 normal =
                glm::normalize(radial * point.normal.x + glm::vec3(0, point.normal.y, 0));
            const float v = band.size() > 1 ? float(row) / float(band.size() - 1) : 0.0f;
            AddVertex(mesh, radial * point.radius + glm::vec3(0, point.y, 0), normal, {u, 1.0f - v});
        }
    }
    auto at = [&](std::size_t row, int column) { return first + std::uint32_t(row * columns + column); };
    for (std::size_t row = 0; row + 1 < band.size(); ++row) {
        const bool topPole = band[row].radius == 0.0f;
        const bool bottomPole = band[row + 1].radius == 0.0f;
        for (int column = 0; column < segments; ++column) {
            // Seen from outside with +Y up, the angle grows to the right: top-left,
            // bottom-left, bottom-right, top-right is counter-clockwise.
            const std::uint32_t topLeft = at(row, column), topRight = at(row, column + 1);
            const std::uint32_t bottomLeft = at(row + 1, column), bottomRight = at(row + 1, column + 1);
            if (topPole) {
                AddTriangle(mesh, topLeft, bottomLeft, bottomRight);
            } else if (bottomPole) {
                AddTriangle(mesh, topLeft, bottomLeft, topRight);
            } else {
                AddTriangle(mesh, topLeft, bottomLeft, bottomRight);
                AddTriangle(mesh, topLeft, bottomRight, topRight);
            }
        }
    }
}

Mesh EmptyMesh() {
    Mesh mesh;
    mesh.ResetSubmeshes(1);
    return mesh;
}

/// Quarter arcs of a sphere of `radius` around height `centerY`, `rings` steps
/// from the equator to the pole (`up` picks which pole).
void AddArc(std::vector<ProfilePoint>& profile, float radius, float centerY, int rings, bool up) {
    for (int i = 0; i <= rings; ++i) {
        const float polar = 0.5f * kPi * float(up ? rings - i : i) / float(rings);  // 0 at the equator
        const float sign = up ? 1.0f : -1.0f;
        const float r = i == (up ? 0 : rings) ? 0.0f : radius * std::cos(polar);
        const glm::vec2 normal(std::cos(polar), sign * std::sin(polar));
        profile.push_back({r, centerY + sign * radius * std::sin(polar), normal});
    }
}

}  // namespace

Mesh MakeBox(glm::vec3 size) {
    Mesh mesh = EmptyMesh();
    const glm::vec3 half = size * 0.5f;
    // Each face: its normal and two in-face axes with right × up = normal.
    struct Face {
        glm::vec3 normal, right, up;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& face : faces) {
        const auto base = std::uint32_t(mesh.vertices.size());
        const glm::vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (glm::vec2 corner : corners) {
            const glm::vec3 position = (face.normal + face.right * corner.x + face.up * corner.y) * half;
            AddVertex(mesh, position, face.normal, (corner + 1.0f) * 0.5f);
        }
        AddTriangle(mesh, base, base + 1, base + 2);
        AddTriangle(mesh, base, base + 2, base + 3);
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MakeSphere(float radius, int segments, int rings) {
    BR_CHECK(segments >= 3 && rings >= 2);
    Mesh mesh = EmptyMesh();
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        const float polar = kPi * float(i) / float(rings);  // 0 at the top pole
        const float r = (i == 0 || i == rings) ? 0.0f : radius * std::sin(polar);
        profile.push_back({r, radius * std::cos(polar), {std::sin(polar), std::cos(polar)}});
    }
    AddBand(mesh, profile, segments);
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MakeCapsule(float radius, float height, int segments, int rings) {
    BR_CHECK(segments >= 3 && rings >= 1 && height >= 2.0f * radius);
    Mesh mesh = EmptyMesh();
    const float halfStraight = 0.5f * height - radius;
    std::vector<ProfilePoint> profile;
    AddArc(profile, radius, halfStraight, rings, true);
    if (halfStraight > 0.0f) {
        // The upper arc ends on the equator; the lower one starts on the other.
        AddArc(profile, radius, -halfStraight, rings, false);
    } else {
        std::vector<ProfilePoint> lower;
        AddArc(lower, radius, 0.0f, rings, false);
        profile.insert(profile.end(), lower.begin() + 1, lower.end());
    }
    AddBand(mesh, profile, segments);
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MakeTorus(float major, float minor, int around, int tube) {
    Mesh mesh;
    mesh.ResetSubmeshes(1);
    for (int i = 0; i < around; ++i) {
        const float a = 6.2831853f * float(i) / float(around);
        const glm::vec3 radial(std::cos(a), 0.0f, std::sin(a));
        for (int j = 0; j < tube; ++j) {
            const float b = 6.2831853f * float(j) / float(tube);
            const glm::vec3 normal = radial * std::cos(b) + glm::vec3(0, std::sin(b), 0);
            mesh.vertices.push_back(radial * major + normal * minor);
            mesh.normals.push_back(normal);
            mesh.uv.push_back({float(i) / float(around), float(j) / float(tube)});
        }
    }
    // The circles close on themselves: the last quad of each wraps to the first vertex.
    auto at = [&](int i, int j) { return std::uint32_t((i % around) * tube + (j % tube)); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j)
            mesh.submeshes[0].insert(mesh.submeshes[0].end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1),
                                                               at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MakeCylinder(float radius, float height, int segments) {
    BR_CHECK(segments >= 3);
    Mesh mesh = EmptyMesh();
    const float top = 0.5f * height;
    AddBand(mesh, {{0, top, {0, 1}}, {radius, top, {0, 1}}}, segments);
    AddBand(mesh, {{radius, top, {1, 0}}, {radius, -top, {1, 0}}}, segments);
    AddBand(mesh, {{radius, -top, {0, -1}}, {0, -top, {0, -1}}}, segments);
    mesh.RecalculateBounds();
    return mesh;
}

void TransformMesh(Mesh& mesh, const glm::mat4& transform) {
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (glm::vec3& vertex : mesh.vertices) vertex = glm::vec3(transform * glm::vec4(vertex, 1.0f));
    for (glm::vec3& normal : mesh.normals) normal = glm::normalize(normalMatrix * normal);
    // A mirroring transform turns every triangle inside out; wind them back.
    if (glm::determinant(glm::mat3(transform)) < 0.0f) {
        for (auto& list : mesh.submeshes)
            for (std::size_t i = 0; i + 2 < list.size(); i += 3) std::swap(list[i + 1], list[i + 2]);
    }
    mesh.RecalculateBounds();
}

const std::array<RigBone, kHumanoidBoneCount>& HumanoidRig() {
    static const std::array<RigBone, kHumanoidBoneCount> rig = {{
        {HumanBodyBones::Hips, -1, {0, 0.95f, 0}, {0, 1.08f, 0}, 0.14f, 0.30f},
        {HumanBodyBones::Spine, 0, {0, 1.10f, 0}, {0, 1.50f, 0}, 0.14f, 0.40f},
        {HumanBodyBones::Head, 1, {0, 1.52f, 0}, {0, 1.78f, 0}, 0.12f, 0.26f},
        {HumanBodyBones::LeftUpperArm, 1, {0.20f, 1.45f, 0}, {0.20f, 1.17f, 0}, 0.045f, 0.30f},
        {HumanBodyBones::LeftLowerArm, 3, {0.20f, 1.17f, 0}, {0.20f, 0.91f, 0}, 0.04f, 0.28f},
        {HumanBodyBones::LeftHand, 4, {0.20f, 0.91f, 0}, {0.20f, 0.78f, 0}, 0.035f, 0.13f},
        {HumanBodyBones::RightUpperArm, 1, {-0.20f, 1.45f, 0}, {-0.20f, 1.17f, 0}, 0.045f, 0.30f},
        {HumanBodyBones::RightLowerArm, 6, {-0.20f, 1.17f, 0}, {-0.20f, 0.91f, 0}, 0.04f, 0.28f},
        {HumanBodyBones::RightHand, 7, {-0.20f, 0.91f, 0}, {-0.20f, 0.78f, 0}, 0.035f, 0.13f},
        {HumanBodyBones::LeftUpperLeg, 0, {0.09f, 0.90f, 0}, {0.09f, 0.50f, 0}, 0.065f, 0.40f},
        {HumanBodyBones::LeftLowerLeg, 9, {0.09f, 0.50f, 0}, {0.09f, 0.10f, 0}, 0.055f, 0.40f},
        {HumanBodyBones::LeftFoot, 10, {0.09f, 0.10f, 0}, {0.09f, 0.0f, 0.16f}, 0.05f, 0.20f},
        {HumanBodyBones::RightUpperLeg, 0, {-0.09f, 0.90f, 0}, {-0.09f, 0.50f, 0}, 0.065f, 0.40f},
        {HumanBodyBones::RightLowerLeg, 12, {-0.09f, 0.50f, 0}, {-0.09f, 0.10f, 0}, 0.055f, 0.40f},
        {HumanBodyBones::RightFoot, 13, {-0.09f, 0.10f, 0}, {-0.09f, 0.0f, 0.16f}, 0.05f, 0.20f},
    }};
    return rig;
}

int HumanoidRigIndex(HumanBodyBones bone) {
    const auto& rig = HumanoidRig();
    for (int i = 0; i < kHumanoidBoneCount; ++i)
        if (rig[i].bone == bone) return i;
    return -1;
}

int FindHumanoidBone(std::string_view name) { return HumanoidRigIndex(HumanBodyBoneFromName(name)); }

std::array<glm::mat4, kHumanoidBoneCount> HumanoidBindPoses() {
    std::array<glm::mat4, kHumanoidBoneCount> poses{};
    const auto& rig = HumanoidRig();
    for (int i = 0; i < kHumanoidBoneCount; ++i)
        poses[i] = glm::translate(glm::mat4(1), -rig[i].restPosition);
    return poses;
}

namespace {

/// The closed part of one bone, in model space, before skinning.
Mesh MakeBonePart(const RigBone& rest, int segments) {
    const glm::vec3 axis = rest.restTail - rest.restPosition;
    const float length = glm::length(axis);
    const glm::vec3 middle = (rest.restPosition + rest.restTail) * 0.5f;
    // A small gap at each joint keeps neighbouring parts from touching.
    constexpr float kGap = 0.02f;
    Mesh part;
    switch (rest.bone) {
        case HumanBodyBones::Hips:
        case HumanBodyBones::Spine:
            part = MakeBox({0.28f, length - kGap, 0.18f});
            TransformMesh(part, glm::translate(glm::mat4(1), middle));
            return part;
        case HumanBodyBones::Head:
            part = MakeSphere(rest.capsuleRadius, segments + 4, std::max(4, segments / 2 + 2));
            TransformMesh(part, glm::translate(glm::mat4(1), middle));
            return part;
        case HumanBodyBones::LeftHand:
        case HumanBodyBones::RightHand:
            part = MakeBox({0.05f, length - kGap, 0.08f});
            TransformMesh(part, glm::translate(glm::mat4(1), middle));
            return part;
        case HumanBodyBones::LeftFoot:
        case HumanBodyBones::RightFoot:
            part = MakeBox({0.09f, 0.09f, 0.24f});
            TransformMesh(part, glm::translate(glm::mat4(1), glm::vec3(rest.restPosition.x, 0.05f, 0.06f)));
            return part;
        default: {
            part = MakeCapsule(rest.capsuleRadius, length - kGap, segments, 3);
            // Limbs of the rig all hang along −Y.
            TransformMesh(part, glm::translate(glm::mat4(1), middle));
            return part;
        }
    }
}

}  // namespace

Mesh MakeHumanoid(int segments) {
    BR_CHECK(segments >= 3);
    Mesh humanoid = EmptyMesh();
    const auto& rig = HumanoidRig();
    const auto poses = HumanoidBindPoses();
    humanoid.bindPoses.assign(poses.begin(), poses.end());
    constexpr float kBlend = 0.06f;  // units from a joint over which the parent's share fades out
    for (int b = 0; b < kHumanoidBoneCount; ++b) {
        const RigBone& rest = rig[b];
        Mesh part = MakeBonePart(rest, segments);
        const glm::vec3 axis = glm::normalize(rest.restTail - rest.restPosition);
        part.boneWeights.resize(part.vertices.size());
        for (std::size_t v = 0; v < part.vertices.size(); ++v) {
            BoneWeights& influence = part.boneWeights[v];
            influence = BoneWeights::Single(std::uint16_t(b));
            const float along = glm::dot(part.vertices[v] - rest.restPosition, axis);
            if (rest.parent >= 0 && along < kBlend) {
                // Half the weight at the joint itself, none a blend length away.
                const float parentShare = 0.5f * std::clamp(1.0f - along / kBlend, 0.0f, 1.0f);
                influence.weights[0] = 1.0f - parentShare;
                influence.bones[1] = std::uint16_t(rest.parent);
                influence.weights[1] = parentShare;
            }
        }
        part.bindPoses = humanoid.bindPoses;
        humanoid.Append(part);
    }
    humanoid.RecalculateBounds();
    return humanoid;
}

}  // namespace engine
