#pragma once
// Developer wireframes over the scene: the box of every physics collider and
// the last cutting plane, as lines in world space.

#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/gl/camera_view.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/stream_buffer.h"

namespace engine {
class World;
class Collider;
}  // namespace engine

namespace engine::gl {

class Wireframes {
public:
    Wireframes() = default;
    ~Wireframes();
    Wireframes(const Wireframes&) = delete;
    Wireframes& operator=(const Wireframes&) = delete;

    bool Init(std::string& error);
    /// Draws the colliders of `world` (green, triggers yellow) and its slicer's last plane (red).
    void Draw(World& world, const CameraView& view);

private:
    struct Line {
        glm::vec3 a;
        glm::vec3 colorA;
        glm::vec3 b;
        glm::vec3 colorB;
    };
    void AddBox(const glm::vec3& min, const glm::vec3& max, glm::vec3 color);
    void AddPlane(World& world, const CameraView& view);

    GlProgram program_;
    GLuint vertexArray_ = 0;
    GLint viewProjectionAt_ = -1;
    StreamBuffer vertexBuffer_;
    std::vector<Line> lines_;
    std::vector<Collider*> colliders_;
};

}  // namespace engine::gl
