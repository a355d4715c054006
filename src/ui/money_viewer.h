#pragma once
// The coin balance on screen. A change of the balance rolls the shown number
// to the new one over half a second.

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class Text;
}

namespace game {

class MoneyViewer : public engine::Component {
    ENGINE_COMPONENT(MoneyViewer)
public:
    static constexpr float kRollSeconds = 0.5f;     ///< game seconds a change takes to roll in
    static constexpr float kFirstRollDelay = 0.1f;  ///< game seconds from creation to the first roll

    engine::Handle<engine::Text> moneyText;  ///< the label of the balance

    /// Writes the balance, rolls on every `OnMoneyChanged` and once 0.1 s after creation.
    void Awake() override;
    /// While active: rolls the label from the number it shows to the balance.
    void UpdateMoneyTextAnimated();

private:
    engine::Subscription onMoneyChanged_;
};

}  // namespace game
