/*
 * Sets the image's opacity from the shares sent with damage and healing, and fades it while a
 * recovery runs.
 */
#include "player/player_health_vignette.h"

#include <glm/common.hpp>

#include "core/observer.h"

namespace game {

void PlayerHealthVignette::OnEnable() {
    Observer* hub = Observer::Instance();
    if (!hub) return;
    onPlayerDamaged = hub->OnPlayerDamaged.Add([this](float share) { UpdateVignette(share); });
    onPlayerHealed = hub->OnPlayerHealed.Add([this](float share) { UpdateVignette(share); });
    onPlayerRecovering = hub->OnPlayerRecovering.Add([this](float progress) { CleanVignette(progress); });
}

// Between this and the next `OnEnable` hub events leave the image's alpha alone.
void PlayerHealthVignette::OnDisable() {
    onPlayerDamaged.Reset();
    onPlayerHealed.Reset();
    onPlayerRecovering.Reset();
}

void PlayerHealthVignette::UpdateVignette(float health01) {
    if (engine::Image* image = vignette.Get()) image->SetAlpha(health01);
}

void PlayerHealthVignette::CleanVignette(float recovery01) {
    // The alpha shrinks by the same factor as the health gap: 0.5 becomes 0.45 at progress 0.1,
    // then 0.36 at 0.2.
    if (engine::Image* image = vignette.Get()) image->SetAlpha(glm::mix(image->alpha(), 0.0f, recovery01));
}

}  // namespace game
