/*
 * Turns the end of crafting into a rewarded offer, then leaves the level. The hub event shows the
 * panel, whose countdown has two outcomes: request the ad, or leave. The request either saves the
 * sword and leaves or just leaves, so each path ends in LoadNextLevel.
 */
#include "ui/get_crafted_sword_panel.h"

#include "core/observer.h"
#include "platform/scene/world.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"
#include "ui/rewarded_panel.h"
#include "ui/rewarded_request.h"
#include "weapons/sword_craft_module.h"

namespace game {

void GetCraftedSwordPanel::Awake() {
    if (Observer* hub = Observer::Instance())
        onSwordCrafted_ = hub->OnSwordCrafted.Add([this] { ShowPanel(); });
}

void GetCraftedSwordPanel::ShowPanel() {
    RewardedPanel* panel = rewardedPanel.Get();
    // Without a panel nothing could answer the offer, so the level is left at once.
    if (!panel) {
        LoadNextLevel();
        return;
    }
    panel->ShowPanel();
    panel->StartCount([this] { TrySaveCraftedSword(); }, [this] { LoadNextLevel(); });
}

void GetCraftedSwordPanel::TrySaveCraftedSword() {
    RequestRewarded(
        *this, RewardedAdPlacement::GetCraftedSwordPanel_GetSword,
        [](GetCraftedSwordPanel& self) {
            // SaveSword looks up the craft module in the current world, so it runs before the next
            // scene is asked for.
            self.SaveSword();
            self.LoadNextLevel();
        },
        [](GetCraftedSwordPanel& self) { self.LoadNextLevel(); });
}

void GetCraftedSwordPanel::SaveSword() {
    engine::PreferenceStore& store = Prefs::Store();
    store.SetInt(GameConstants::PrefsSwordCraftedAtLeastOnce, 1);
    store.SetInt(GameConstants::PrefsLastSelectedSkin, int(SwordSkin::CustomKatana));
    if (SwordCraftModule* module = world().FindObjectOfType<SwordCraftModule>()) module->SaveCraftedSword();
}

void GetCraftedSwordPanel::LoadNextLevel() {
    Observer* hub = Observer::Instance();
    if (!hub) return;
    hub->OnWinLevel();
    hub->OnLoadNextScene();
}

}  // namespace game
