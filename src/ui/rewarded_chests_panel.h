#pragma once
// The chest screen: a level that starts with all three keys held (and a
// rewarded ad ready) opens it. Each key opens one chest, paid from the cycle
// of the chest reward table; when the keys are spent the player may watch one
// ad for three more. After the second set the screen closes a second later.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "progression/progression_data.h"

namespace engine {
class GameObject;
}

namespace game {

class ChestButton;
class RewardedPanel;

class RewardedChestsPanel : public engine::Component {
    ENGINE_COMPONENT(RewardedChestsPanel)
public:
    static constexpr float kCloseDelay = 1.0f;  ///< game s from the last key of the second set to closing
    static constexpr int kExtraKeys = 3;        ///< keys the ad grants

    engine::Handle<engine::GameObject> container;           ///< the screen
    engine::Handle<RewardedPanel> rewardedPanel;            ///< the offer of more keys
    std::vector<engine::Handle<ChestButton>> chestButtons;  ///< the chests
    bool alreadyGotNewKeys = false;                         ///< the extra keys came on this screen
    /// A chest was opened with a key, with the table row it paid (a skin row pays nothing).
    engine::Event<const ChestRewardProgressionStep&> OnChestOpened;

    RewardedChestsPanel() = default;
    /// A template copy starts a fresh screen without listeners.
    RewardedChestsPanel(const RewardedChestsPanel& other);

    /// Opens the screen when the level starts: `TryShowPanel`.
    void Awake() override;
    /// With three keys and an ad ready: shows the screen and listens to every chest.
    void TryShowPanel();
    /// A chest tapped: opened with a key while one is held; the keys spent, more are offered once.
    void UpdateChests(ChestButton& button);
    /// Pays the next row of the reward cycle into `button`.
    void HandleChestReward(ChestButton& button);
    /// Asks for the rewarded ad that grants three more keys.
    void TryGetNextKeys();
    /// Three more keys, once per screen.
    void GetNextKeys();
    /// Hides the screen.
    void Close();
    /// True while the screen shows.
    bool IsOpen() const;

private:
    std::vector<engine::Subscription> onChestClicked_;
};

}  // namespace game
