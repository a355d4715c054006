#pragma once
// After the first level: the store's in-app review sheet, with the level won
// half a second later behind it. Also carries an own five-star window that
// opens the store page.

#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class Button;
class GameObject;
class Toggle;
}  // namespace engine

namespace game {

class RateAppWindow : public engine::Component {
    ENGINE_COMPONENT(RateAppWindow)
public:
    engine::Handle<engine::GameObject> container;       ///< the own rating window
    std::vector<engine::Handle<engine::Toggle>> stars;  ///< in order, first star first
    engine::Handle<engine::Button> later;               ///< closes the own window without rating

    static constexpr float kWinDelay = 0.5f;  ///< real seconds from the review start to the win
    static constexpr const char* kStorePagePrefix = "market://details?id=";

    /// Subscribes `ShowInAppReview` to `OnShowRateAppWindow`.
    void Awake() override;
    /// Wins the level in 0.5 s and runs the store's review sequence.
    void ShowInAppReview();
    /// Opens the own rating window, or only wins the level when the player has rated already.
    void TryEnableWindow();
    /// A star was toggled to `isOn`: lights the stars up to it, opens the store page, wins the level.
    void RateApp(bool isOn);

private:
    engine::Routine ReviewSequence();
    void OpenStorePage();

    engine::Subscription onShowRateAppWindow_, onLater_;
    std::vector<engine::Subscription> onStarChanged_;
};

}  // namespace game
