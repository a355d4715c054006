#pragma once
// Shows exactly one of the enemy's three mood icons.

#include <map>

#include "enemies/emodji.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace game {

class EmodjiHandler : public engine::Component {
    ENGINE_COMPONENT(EmodjiHandler)
public:
    engine::Handle<engine::GameObject> angry;                      ///< icon of `Angry` (set in the template)
    engine::Handle<engine::GameObject> damaged;                    ///< icon of `Damaged`
    engine::Handle<engine::GameObject> defeated;                   ///< icon of `Defeated`
    std::map<Emodji, engine::Handle<engine::GameObject>> emodjis;  ///< icon by key, built at creation

    /// Builds `emodjis` from the three icons.
    void Awake() override;
    /// Shows the icon of `key` and hides the other two.
    void SetEmodji(Emodji key);
};

}  // namespace game
