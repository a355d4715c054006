#pragma once
// What the autoplay player does on the screens between levels, looking at
// them as a person would and touching only their buttons where they are:
//
// - offers that hold the game up are always answered (the effect offer, the
//   daily chest, the bonus-level offer, the crafted sword's offer), so a run
//   never stalls on them; their rewarded variants follow `--ads`;
// - under `--shop greedy` it also takes the daily chest, the offered bonus
//   levels and the crafted sword (the ad watched to its end), and equips the
//   newest skin it owns on the carousel before the level starts: the one it
//   came to own last, or at its first look the last owned one on the strip;
// - on the crafting screen it picks a part at each stage and moves on.

#include <glm/glm.hpp>
#include <optional>
#include <random>
#include <string_view>

#include "app/shop_choice.h"
#include "platform/scene/component_cache.h"
#include "platform/scene/inline_function.h"
#include "platform/scene/world.h"
#include "platform/services/rewarded_watch_policy.h"

namespace game {
class BonusLevelPanel;
class DailyRewardPanel;
class GetCraftedSwordPanel;
class RewardedPanel;
class SwordCraftModule;
class SwordEffectPanel;
class SwordSkinButton;
class SwordSkinButtonsHolder;
}  // namespace game

namespace app {

enum class AdsChoice;

/// How the ad network's viewer treats rewarded ads: a greedy player watches the
/// ads it asks for to their end even under `--ads skip`, since it asks only for
/// the grants it means to take; otherwise as `ViewerFor(ads)`.
engine::RewardedWatchPolicy ViewerFor(AdsChoice ads, ShopChoice shop);

class AutoplayMeta {
public:
    /// What the meta screens want of the finger now.
    struct Touch {
        enum Kind { None, Tap, Drag, Wait } kind = None;  ///< Wait: a screen is up, nothing to touch yet
        glm::vec2 at{0};                                  ///< the tap, or where the drag begins
        glm::vec2 to{0};                                  ///< where the drag ends
        bool asksForAd = false;                           ///< the tap asks for a rewarded ad
    };

    /// Whether the player takes the rewarded variant on screen (its `--ads` choice).
    using TakesOffer = engine::InlineFunction<bool()>;

    /// `takesOffer` is asked once per rewarded variant that comes on screen; item
    /// and part picks draw from `draws`. Both must outlive the meta player.
    AutoplayMeta(engine::World& world, ShopChoice shop, std::mt19937& draws, TakesOffer takesOffer);

    /// Looks at the offers that lie over the start screen (effect, daily chest,
    /// bonus level) and the crafting screen. Call once per look of the player.
    Touch LookAtOffers();
    /// Looks at the start screen's own widgets (the skin carousel), once the offers are answered.
    Touch LookAtStartScreen();

private:
    Touch LookAtEffectOffer();
    Touch LookAtDailyReward();
    Touch LookAtBonusOffer();
    Touch LookAtCrafting();
    Touch LookAtCarousel();
    /// The button of the skin the greedy player wants in use; null when it wants none.
    const game::SwordSkinButton* WantedSkin(const game::SwordSkinButtonsHolder& carousel);
    Touch Answer(const game::RewardedPanel* offer, bool take, const void* which);
    bool Decide(const void* which);

    engine::World& world_;
    ShopChoice shop_;
    std::mt19937& draws_;
    TakesOffer takesOffer_;
    const void* decidedFor_ = nullptr;  // the offer the choice below was made for
    bool decided_ = false;
    int craftStageSeen_ = -1;     // the crafting stage whose item is picked already
    int carouselLevelDone_ = -1;  // the UI level whose skin is equipped already
    int ownedSeen_ = -1;          // one bit per owned skin on the strip at the last look; -1: none yet
    int wantedSkin_ = -1;         // the skin to put in use; -1: none
    engine::ComponentCache<game::SwordEffectPanel> effectOffers_;
    engine::ComponentCache<game::DailyRewardPanel> dailyRewards_;
    engine::ComponentCache<game::BonusLevelPanel> bonusOffers_;
    engine::ComponentCache<game::SwordCraftModule> craftModules_;
    engine::ComponentCache<game::GetCraftedSwordPanel> craftedOffers_;
    engine::ComponentCache<game::SwordSkinButtonsHolder> carousels_;
};

}  // namespace app
