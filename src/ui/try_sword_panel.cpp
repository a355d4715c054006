/*
 * Offers the next skin for an ad when the scene wakes on a suitable level. The panel's countdown
 * leads either to TryChangeSkin, which requests the ad, or to Close. The ad's outcome comes back
 * through callbacks on the manager, and either outcome closes the window.
 */
#include "ui/try_sword_panel.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "progression/player_progress.h"
#include "services/ad_manager.h"
#include "ui/rewarded_panel.h"

namespace game {

bool TrySwordPanel::OffersOn(int uiLevel, bool adReady) {
    // Level 1 also leaves remainder 1 when divided by 4, so it needs its own exclusion; 5 and 9
    // pass, 4 and 8 do not.
    return uiLevel != 1 && adReady && uiLevel % kLevelPeriod == 1;
}

void TrySwordPanel::Awake() {
    const ADManager* ads = ADManager::Instance();
    if (OffersOn(PlayerProgress::CurrentUILevel(), ads && ads->IsRewardedReady())) ShowPanel();
}

void TrySwordPanel::ShowPanel() {
    // The progress tables of the scene are in place once its first frame has come.
    StartRoutine(ShowSkinNextFrame());
    if (container) container->SetActive(true);
    if (RewardedPanel* panel = rewardedPanel.Get()) {
        panel->ShowPanel();
        panel->StartCount([this] { TryChangeSkin(); }, [this] { Close(); });
    }
}

engine::Routine TrySwordPanel::ShowSkinNextFrame() {
    co_await engine::NextFrame();
    if (engine::Image* image = swordImage.Get()) image->sprite = PlayerProgress::NextSkinImage();
}

void TrySwordPanel::TryChangeSkin() {
    ADManager* ads = ADManager::Instance();
    if (!ads) {
        Close();
        return;
    }
    // The manager outlives the scene: the grant reaches this panel only while it exists.
    const engine::Handle<TrySwordPanel> self(*this);
    // Both outcomes are hooked up before the ad is requested, so neither can arrive unheard.
    ads->onRewardedAdFailedOrDiscarded.AddForever([self] {
        if (TrySwordPanel* panel = self.Get()) panel->Close();
    });
    ads->onRewardedAdRewarded.AddForever([self] {
        TrySwordPanel* panel = self.Get();
        if (!panel) return;
        // The skin is looked up when the reward arrives, not when the offer opened.
        if (Observer* hub = Observer::Instance()) hub->ChangeSwordSkin(PlayerProgress::NextSkinToUnlock());
        panel->Close();
    });
    ads->ShowRewardedAd(RewardedAdPlacement::TrySwordPanel_TrySword);
}

void TrySwordPanel::Close() {
    if (container) container->SetActive(false);
}

}  // namespace game
