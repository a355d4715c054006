/*
 * Works out, from what is on screen between levels, the one touch the autoplay player should make
 * next, and leaves making it to the caller. The offer screens are tried from front to back, and
 * the first with something to say ends the look. An offer's yes or no comes from the shop choice
 * or from Decide, which holds it across frames; Answer turns it into a tap on the reward or the
 * no-thanks button. The carousel is asked separately, after the offers, and picks a skin by
 * comparing those owned now with those of its last look.
 */
#include "app/autoplay_meta.h"

#include "app/autoplay_player.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "ui/bonus_level_panel.h"
#include "ui/daily_reward_panel.h"
#include "ui/get_crafted_sword_panel.h"
#include "ui/rewarded_panel.h"
#include "ui/sword_effect_panel.h"
#include "ui/sword_skin_button.h"
#include "ui/sword_skin_buttons_holder.h"
#include "weapons/selecting_item.h"
#include "weapons/sword_craft_module.h"

namespace app {

namespace {

using Touch = AutoplayMeta::Touch;

bool Showing(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

/// A tap on the centre of a visible, clickable button; none when it is not there.
std::optional<Touch> TapOn(const engine::Button* button) {
    if (!button || !Showing(&button->gameObject()) || !button->interactable) return std::nullopt;
    // A rewarded button greys out while no ad is loaded: a person waits for it.
    if (const auto* group = button->gameObject().GetComponent<engine::CanvasGroup>();
        group && !group->interactable)
        return std::nullopt;
    const auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    return Touch{Touch::Tap, rect->screenRect().center(), {}};
}

// Unlike kNothing, this ends the look: the caller touches nothing that lies further back.
const Touch kWait{Touch::Wait, {}, {}};
const Touch kNothing{};

}  // namespace

engine::RewardedWatchPolicy ViewerFor(AdsChoice ads, ShopChoice shop) {
    return shop == ShopChoice::Greedy ? engine::RewardedWatchPolicy::Watch() : ViewerFor(ads);
}

AutoplayMeta::AutoplayMeta(engine::World& world, ShopChoice shop, std::mt19937& draws, TakesOffer takesOffer)
    : world_(world), shop_(shop), draws_(draws), takesOffer_(std::move(takesOffer)) {}

Touch AutoplayMeta::LookAtOffers() {
    // Front to back: what pauses the game, the windows over the start screen, the crafting screen.
    for (Touch (AutoplayMeta::*look)() : {&AutoplayMeta::LookAtEffectOffer, &AutoplayMeta::LookAtDailyReward,
                                          &AutoplayMeta::LookAtBonusOffer, &AutoplayMeta::LookAtCrafting}) {
        const Touch touch = (this->*look)();
        // Leaving here keeps decidedFor_, so a screen that stays up keeps its choice.
        if (touch.kind != Touch::None) return touch;
    }
    // No offer is up any more. Panels are told apart by address alone, so without this the same
    // panel shown again would get its old answer.
    decidedFor_ = nullptr;
    return kNothing;
}

Touch AutoplayMeta::LookAtStartScreen() { return LookAtCarousel(); }

// `which` is only compared, never read through. It must not be null, since null stands for no
// offer and would return the previous choice.
bool AutoplayMeta::Decide(const void* which) {
    // One choice per offer on screen, so a coin is tossed once, not every frame.
    if (decidedFor_ != which) {
        decidedFor_ = which;
        decided_ = takesOffer_ ? takesOffer_() : false;
    }
    return decided_;
}

Touch AutoplayMeta::Answer(const game::RewardedPanel* offer, bool take, const void* which) {
    if (!offer || !Showing(&offer->gameObject())) return kNothing;
    // Also records answers that came from the shop choice without Decide.
    decidedFor_ = which;
    decided_ = take;
    if (auto tap = TapOn(take ? offer->getRewardButton.Get() : offer->noThanksButton.Get())) {
        // Only the reward button leads to an ad; the caller then holds off further touches while
        // it expects one.
        tap->asksForAd = take;
        return *tap;
    }
    return kWait;  // the no-thanks button comes after its delay
}

Touch AutoplayMeta::LookAtEffectOffer() {
    const game::SwordEffectPanel* panel = effectOffers_.FindObjectOfType(world_);
    if (!panel || !Showing(panel->container.Get())) return kNothing;
    const game::RewardedPanel* offer = panel->rewardedPanel.Get();
    if (!offer || !Showing(&offer->gameObject())) return kWait;  // the roulette turns
    // The shop choice has no say here: a greedy player too goes by its `--ads` choice.
    return Answer(offer, Decide(panel), panel);
}

Touch AutoplayMeta::LookAtDailyReward() {
    const game::DailyRewardPanel* panel = dailyRewards_.FindObjectOfType(world_);
    if (!panel || !Showing(panel->container.Get())) return kNothing;
    if (auto next = TapOn(panel->nextButton.Get())) return *next;
    const game::RewardedPanel* offer = panel->rewardedPanel.Get();
    if (!offer || !Showing(&offer->gameObject())) return kWait;  // an ad is on
    // The closed chest is the grant itself; the open one offers the multiplied variant.
    if (Showing(panel->closedChestImage.Get())) return Answer(offer, shop_ == ShopChoice::Greedy, offer);
    // Both chests share one rewarded panel, so the open one is keyed by its image; keyed by the
    // panel, it would inherit the answer given for the closed chest.
    return Answer(offer, Decide(&panel->openedChestImage), &panel->openedChestImage);
}

Touch AutoplayMeta::LookAtBonusOffer() {
    const game::BonusLevelPanel* panel = bonusOffers_.FindObjectOfType(world_);
    if (!panel || !Showing(panel->container.Get())) return kNothing;
    const game::RewardedPanel* offer = panel->rewardedPanel.Get();
    if (!offer || !Showing(&offer->gameObject())) return kWait;  // an ad is on, or the window opens
    return Answer(offer, shop_ == ShopChoice::Greedy, offer);
}

Touch AutoplayMeta::LookAtCrafting() {
    // Must come before the module, which answers Wait once its stages are done and would hide this
    // offer.
    if (const game::GetCraftedSwordPanel* crafted = craftedOffers_.FindObjectOfType(world_)) {
        const game::RewardedPanel* offer = crafted->rewardedPanel.Get();
        if (offer && Showing(&offer->gameObject()))
            return Answer(offer, shop_ == ShopChoice::Greedy || Decide(crafted), crafted);
    }
    const game::SwordCraftModule* module = craftModules_.FindObjectOfType(world_);
    if (!module) return kNothing;
    const int stage = int(module->_currentStage);
    if (stage >= game::SwordCraftModule::kStageCount) return kWait;  // the offer comes
    if (craftStageSeen_ != stage) {
        // A part of this stage, drawn among the items shown.
        std::vector<const engine::Button*> shown;
        for (const auto& item : module->_itemsPool)
            if (item && Showing(&item->gameObject()) && item->_button) shown.push_back(item->_button.Get());
        craftStageSeen_ = stage;
        // With an empty list, size() - 1 would wrap round to a huge upper bound for the draw.
        if (!shown.empty()) {
            const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, shown.size() - 1)(draws_);
            if (auto tap = TapOn(shown[pick])) return *tap;
        }
    }
    for (const auto& controls : module->uiToDisableOnCrafted) {
        const engine::GameObject* object = controls.Get();
        if (!Showing(object)) continue;
        for (const engine::Transform* child : object->transform().children())
            if (child->gameObject().name == "Next")
                if (auto tap = TapOn(child->gameObject().GetComponent<engine::Button>())) return *tap;
    }
    return kWait;
}

// Gathers the owned skins as a bit mask and changes the wanted skin only when the mask differs
// from the last one. If skin 0 was owned (mask 1) and skin 2 is gained, the mask becomes 5, bit 4
// is new and skin 2 is wanted.
const game::SwordSkinButton* AutoplayMeta::WantedSkin(const game::SwordSkinButtonsHolder& carousel) {
    int owned = 0;
    const game::SwordSkinButton* lastOwned = nullptr;
    const game::SwordSkinButton* newlyOwned = nullptr;
    for (const auto& handle : carousel.buttons) {
        const game::SwordSkinButton* button = handle.Get();
        // Owned: shown, not locked, and showing its equip part (a tried skin does not).
        if (!button || !Showing(&button->gameObject()) || button->IsLocked ||
            !Showing(button->equipBlock.Get()))
            continue;
        // Skin values must lie in 0 to 30: bit 31 would make the mask negative, which reads as no
        // look yet.
        const int bit = 1 << int(button->SwordSkin());
        owned |= bit;
        lastOwned = button;
        if (ownedSeen_ >= 0 && !(ownedSeen_ & bit)) newlyOwned = button;
    }
    if (owned != ownedSeen_) {
        const game::SwordSkinButton* wanted = ownedSeen_ < 0 ? lastOwned : newlyOwned;
        // When a skin merely drops out of the mask nothing is new, and the earlier wish stands.
        if (wanted) wantedSkin_ = int(wanted->SwordSkin());
        ownedSeen_ = owned;
    }
    for (const auto& handle : carousel.buttons)
        if (const game::SwordSkinButton* button = handle.Get();
            button && int(button->SwordSkin()) == wantedSkin_)
            return button;
    return nullptr;
}

Touch AutoplayMeta::LookAtCarousel() {
    if (shop_ != ShopChoice::Greedy) return kNothing;
    const game::SwordSkinButtonsHolder* carousel = carousels_.FindObjectOfType(world_);
    const int level = game::PlayerProgress::CurrentUILevel();
    if (!carousel || !Showing(&carousel->gameObject()) || carouselLevelDone_ == level) return kNothing;
    const game::SwordSkinButton* newest = WantedSkin(*carousel);
    // The stored selection, not the tap, ends the work for this level, so the tap or drag is asked
    // for again until the skin is really in use.
    if (!newest || game::GameConstants::StoredLastSelectedSkin.Read() == int(newest->SwordSkin())) {
        carouselLevelDone_ = level;
        return kNothing;
    }
    const engine::RectTransform* rect = newest->RectTransform();
    const engine::RectTransform* centre = carousel->center.Get();
    if (!rect || !centre) return kNothing;
    const glm::vec2 at = rect->screenRect().center();
    const glm::vec2 screen = world_.input().screenSize;
    if (at.x > 0 && at.x < screen.x) return Touch{Touch::Tap, at, {}};
    // Off the screen: drag the strip a button's width towards it.
    const glm::vec2 from = centre->position();
    // On a screen 1000 wide with the centre at 500, a button at 1300 gives a drag from 500 to 300,
    // and one at -100 a drag from 500 to 700. Later looks repeat it until the button's centre is
    // on the screen.
    const float towards = at.x > screen.x ? -1.0f : 1.0f;
    return Touch{Touch::Drag, from, from + glm::vec2(towards * screen.x * 0.2f, 0)};
}

}  // namespace app
