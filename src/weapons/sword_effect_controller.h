#pragma once
// The superpower effects on the blade: one switched on from the roulette's
// grant until the level is won, lost or restarted.

#include <vector>

#include "platform/scene/event.h"
#include "platform/scene/game_object.h"

namespace game {

class SwordEffectController : public engine::Component {
    ENGINE_COMPONENT(SwordEffectController)
public:
    std::vector<engine::Handle<engine::GameObject>> superpowers;  ///< effect objects by id
    int curIndexSuperpower = 0;                                   ///< id of the last enabled effect

    SwordEffectController() = default;
    SwordEffectController(const SwordEffectController& other);

    /// Subscribes to the grant and to the level's end (once).
    void OnEnable() override;
    /// Shows effect `id`.
    void EnableSuperpower(int id);
    /// Hides the last enabled effect (effect 0 when none was enabled).
    void DisableSuperpower();

private:
    bool subscribed_ = false;
    engine::Subscription onSuperpowerAdded_, onRestart_, onWin_, onLose_;
};

}  // namespace game
