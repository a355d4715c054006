#pragma once
// The pooled blast effect of a barrel: a few particle effects played together.

#include <vector>

#include "platform/render/particle_effect.h"
#include "platform/scene/component.h"

namespace game {

class Explosion : public engine::Component {
    ENGINE_COMPONENT(Explosion)
public:
    static constexpr const char* kPoolTag = "Explosion";

    std::vector<engine::Handle<engine::ParticleEffect>> particles;  ///< the effects (set in the template)

    /// Starts every effect from its beginning.
    void PlayParticles();
};

}  // namespace game
