#pragma once
// At the start of some levels (3, 5, 6, 7, 9, ...: never 1, 2 or a multiple
// of 4) the game pauses and offers a random sword effect for a rewarded ad.
// A short roulette over the effect icons, in real time, picks the effect,
// which lasts for the level.

#include <vector>

#include "platform/render/color.h"
#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class RewardedPanel;

class SwordEffectPanel : public engine::Component {
    ENGINE_COMPONENT(SwordEffectPanel)
public:
    static constexpr int kFirstLevel = 3;            ///< no offer below this level
    static constexpr int kMinSteps = 6;              ///< the roulette moves at least this often
    static constexpr int kMaxSteps = 11;             ///< and at most this often
    static constexpr double kStepSeconds = 0.2;      ///< real s per roulette step
    static constexpr double kShowPickSeconds = 1.0;  ///< real s the pick stays before the panel closes

    engine::Handle<engine::GameObject> container;              ///< the panel
    engine::Handle<RewardedPanel> rewardedPanel;               ///< the countdown offer
    std::vector<engine::Handle<engine::Image>> effectbuttons;  ///< one icon per effect, by effect id
    engine::Color selectedColor{1, 0.85f, 0.2f, 1};            ///< tint of the icon the roulette points at

    /// True when `x` is a + d·b for some whole b ≥ 0 (d 0: `x` equals `a`).
    static bool IsMemberOfProgression(int a, int d, int x);
    /// The offer's level rule: from level 3 on, never on multiples of 4.
    static bool OffersOn(int level);
    /// The effect the roulette lands on from `start` after `steps` moves over `count` icons.
    static int RouletteLanding(int start, int steps, int count);

    /// On `OnStartGame`: shows the offer and pauses the game when the level and an ad allow.
    void TryShowPanel();
    /// Asks for the ad; it pays with the roulette.
    void GetReward();
    /// Time runs again; the panel goes.
    void Close();
    /// Tints icon `id` with `selectedColor`.
    void SelectButton(int id);
    /// Every icon white.
    void UnselectAllButton();

    /// Subscribes to `OnStartGame`.
    void Awake() override;

private:
    engine::Routine Roulette();
    engine::Subscription onStartGame_;
};

}  // namespace game
