#pragma once
// A trail behind a moving object: the positions it passed in the last `time`
// seconds, kept in a fixed ring so a flying bullet never allocates.

#include <array>
#include <cstddef>

#include <glm/glm.hpp>

#include "platform/render/renderer.h"

namespace engine {

class TrailRenderer final : public Renderer {
    ENGINE_COMPONENT(TrailRenderer)
public:
    static constexpr std::size_t kMaxPoints = 64;

    float time = 0.5f;               ///< seconds a point stays
    float minVertexDistance = 0.1f;  ///< units between recorded points
    bool emitting = true;            ///< records new points while true
    /// Shown: the renderer is enabled (hiding a trail is SetEnabled(false)).
    bool shown() const { return isActiveAndEnabled(); }

    /// Forgets every point at once.
    void Clear() { count_ = 0; }
    std::size_t positionCount() const { return count_; }
    /// Point `index`, 0 the oldest, world units.
    glm::vec3 GetPosition(std::size_t index) const;

    void LateUpdate() override;

private:
    struct Point {
        glm::vec3 position;
        double time;  // game seconds when recorded
    };
    std::array<Point, kMaxPoints> points_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace engine
