#pragma once
// One chest on the chest screen: a tap asks the screen to open it with a key.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "progression/chest_reward_type.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class ChestButton : public engine::Component {
    ENGINE_COMPONENT(ChestButton)
public:
    engine::Handle<engine::Button> button;                    ///< the chest's push button
    engine::Handle<engine::Image> closedChestImage;           ///< the closed chest
    engine::Handle<engine::GameObject> openedChestImage;      ///< the open chest
    engine::Handle<engine::GameObject> moneyRewardContainer;  ///< the coins, a text among its children
    engine::Event<ChestButton&> OnClicked;                    ///< the press, with this button

    ChestButton() = default;
    /// A template copy starts without listeners.
    ChestButton(const ChestButton& other);

    /// The press raises `OnClicked` with this button.
    void Awake() override;
    /// Shows the open chest; for money also the coins as `reward`. The button stays pressable.
    void OpenChest(ChestRewardType rewardType, const std::string& reward);
    /// True once the chest shows open.
    bool IsOpen() const;

private:
    engine::Subscription onClick_;
};

}  // namespace game
