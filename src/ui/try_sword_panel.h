#pragma once
// At the start of every fourth level from the fifth on (5, 9, 13, ...), while
// a rewarded ad is ready: the next skin to unlock, lent for this level for
// watching an ad. Nothing is stored; the skin in use stays as it was saved.

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class RewardedPanel;

class TrySwordPanel : public engine::Component {
    ENGINE_COMPONENT(TrySwordPanel)
public:
    static constexpr int kLevelPeriod = 4;  ///< the offer comes on UI levels leaving 1 when divided by it

    engine::Handle<engine::GameObject> container;  ///< the offer's window
    engine::Handle<RewardedPanel> rewardedPanel;   ///< the countdown the offer runs on
    engine::Handle<engine::Image> swordImage;      ///< shows the skin on offer

    /// True on UI level `uiLevel` (not 1, remainder 1 by four) with an ad ready.
    static bool OffersOn(int uiLevel, bool adReady);

    /// Shows the offer when the level and the ad allow it.
    void Awake() override;
    /// Opens the window and starts the countdown; the skin's icon comes a frame later.
    void ShowPanel();
    /// Fills the ad slots (lend the skin and close, or close) and asks for the ad.
    void TryChangeSkin();
    /// Hides the window.
    void Close();

private:
    engine::Routine ShowSkinNextFrame();
};

}  // namespace game
