/*
 * Keeps recent positions in a ring where first_ is the oldest point and count_ the number in use.
 * Each LateUpdate drops expired points, even when not emitting, before it may add one.
 */
#include "platform/render/trail_renderer.h"

#include "platform/scene/world.h"

namespace engine {

glm::vec3 TrailRenderer::GetPosition(std::size_t index) const {
    return points_[(first_ + index) % kMaxPoints].position;
}

void TrailRenderer::LateUpdate() {
    const double now = world().time().time();
    // Points are stored in time order, so the first one still young enough ends the search.
    while (count_ > 0 && now - points_[first_].time > time) {
        first_ = (first_ + 1) % kMaxPoints;
        --count_;
    }
    if (!emitting) return;
    glm::vec3 position = transform().position();
    if (count_ > 0 && glm::distance(GetPosition(count_ - 1), position) < minVertexDistance) return;
    if (count_ == kMaxPoints) {  // the oldest point makes room
        first_ = (first_ + 1) % kMaxPoints;
        --count_;
    }
    // The slot after the newest, wrapped: first_ 60 and count_ 10 give slot 6.
    points_[(first_ + count_) % kMaxPoints] = Point{position, now};
    ++count_;
}

}  // namespace engine
