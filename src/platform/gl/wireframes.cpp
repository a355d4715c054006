/*
 * Gathers coloured line segments on the CPU each frame and sends them to the GPU in one GL_LINES
 * draw. Init has to succeed in a current GL context before Draw, which binds the vertex array made
 * there. Draw empties the line list, lets AddBox and AddPlane append to it, then uploads the whole
 * list. The GPU reads the Line structs as raw memory, so their layout, the attribute setup in Init
 * and the shader inputs have to change together.
 */
#include "platform/gl/wireframes.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/physics/collider.h"
#include "platform/scene/world.h"
#include "platform/slicer/slicer_system.h"

namespace engine::gl {

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
uniform mat4 viewProjection;
out vec3 lineColor;
void main() { lineColor = color; gl_Position = viewProjection * vec4(position, 1.0); }
)";
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 lineColor;
out vec4 fragment;
void main() { fragment = vec4(lineColor, 1.0); }
)";

}  // namespace

Wireframes::~Wireframes() {
    // Still 0 when Init failed early or never ran, and then no GL call is made.
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

bool Wireframes::Init(std::string& error) {
    if (!program_.Build(kVertexShader, kFragmentShader, error)) return false;
    viewProjectionAt_ = program_.Uniform("viewProjection");
    // A box takes 12 lines, so 341 boxes fit in this reserve.
    constexpr std::size_t kReservedLines = 4096;  // the colliders of a crowd and their pieces
    lines_.reserve(kReservedLines);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    // The attribute pointers below record whichever buffer is bound to GL_ARRAY_BUFFER, so the
    // buffer has to exist before them.
    vertexBuffer_.Create(GL_ARRAY_BUFFER, kReservedLines * sizeof(Line));
    // A vertex is a position and a colour, 24 bytes, so one 48-byte Line reads as two vertices.
    const GLsizei stride = sizeof(glm::vec3) * 2;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(glm::vec3)));
    glBindVertexArray(0);
    return true;
}

void Wireframes::AddBox(const glm::vec3& min, const glm::vec3& max, glm::vec3 color) {
    // Bits 0, 1 and 2 of the index choose max over min in x, y and z: corner 5 is (max.x, min.y,
    // max.z).
    auto corner = [&](int i) {
        return glm::vec3(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
    };
    // The twelve edges join corners that differ in one bit.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) lines_.push_back({corner(i), color, corner(i | bit), color});
}

void Wireframes::AddPlane(World& world, const CameraView& view) {
    const SlicerSystem* slicer = world.GetSystem<SlicerSystem>();
    if (!slicer || !slicer->lastAsked().any) return;
    const SlicePlane& plane = slicer->lastAsked().plane;
    // A square of the plane around the point of it nearest the cut body.
    const glm::vec3 center = slicer->lastAsked().targetPosition -
                             plane.normal * plane.SignedDistance(slicer->lastAsked().targetPosition);
    glm::vec3 u = glm::cross(plane.normal, view.up);
    // A normal parallel to the view's up vector gives a cross product near zero, which cannot be
    // normalized; the right vector then serves instead.
    if (glm::dot(u, u) < 1e-6f) u = glm::cross(plane.normal, view.right);
    // Half a side: the square measures 3 by 3 world units.
    u = glm::normalize(u) * 1.5f;
    const glm::vec3 v = glm::normalize(glm::cross(plane.normal, u)) * 1.5f;
    const glm::vec3 red{1, 0.2f, 0.2f};
    const glm::vec3 corners[4] = {center - u - v, center + u - v, center + u + v, center - u + v};
    for (int i = 0; i < 4; ++i) lines_.push_back({corners[i], red, corners[(i + 1) % 4], red});
    // The two diagonals cross at the plane's centre point.
    lines_.push_back({corners[0], red, corners[2], red});
    lines_.push_back({corners[1], red, corners[3], red});
}

void Wireframes::Draw(World& world, const CameraView& view) {
    lines_.clear();
    colliders_.clear();
    world.FindObjectsOfType(colliders_);
    for (const Collider* collider : colliders_) {
        if (!collider->isActiveAndEnabled()) continue;
        const Bounds box = collider->bounds();
        AddBox(box.min, box.max, collider->isTrigger ? glm::vec3(1, 0.9f, 0.2f) : glm::vec3(0.2f, 1, 0.3f));
    }
    AddPlane(world, view);
    if (lines_.empty()) return;
    glBindVertexArray(vertexArray_);
    vertexBuffer_.Upload(lines_.data(), lines_.size() * sizeof(Line));
    program_.Use();
    glUniformMatrix4fv(viewProjectionAt_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    // Lines show through the geometry in front of them. The depth test is still off when Draw
    // returns.
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_LINES, 0, GLsizei(lines_.size() * 2));
    glBindVertexArray(0);
}

}  // namespace engine::gl
