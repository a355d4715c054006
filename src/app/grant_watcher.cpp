/*
 * Compares the saved state of the game with what was last seen and turns the differences into
 * events for the report callback. The constructor takes the starting picture, so what the player
 * already owned is not announced. AfterStep looks at a scene change first, then at a new hub, then
 * at the crafted sword and the skin in use, while coins and effects come in through the hub's
 * events. Both paths share balance_.
 */
#include "app/grant_watcher.h"

#include <fmt/core.h>

#include "core/observer.h"
#include "core/sword_skin.h"
#include "flow/bonus_level_loader.h"
#include "platform/scene/game_object.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/player_wallet.h"
#include "ui/daily_reward_panel.h"

namespace app {

GrantWatcher::GrantWatcher(PlaySession& session, Report report)
    : session_(session), report_(std::move(report)), balance_(game::PlayerWallet::GetCurrentMoney()) {
    selectedSkin_ = game::GameConstants::StoredLastSelectedSkin.Read();
    crafted_ = game::GameConstants::StoredSwordCrafted.Read() == 1;
    unlockedSkins_ = UnlockedSkins();
}

// Rereads the balance even when no coins were granted, so the event shows the wallet as it stands.
// Without a callback nothing else happens.
void GrantWatcher::Emit(const char* kind, std::string what, int coins) {
    balance_ = game::PlayerWallet::GetCurrentMoney();
    if (report_)
        report_(PlayEvent{kind, std::move(what), 0, coins, balance_, game::PlayerProgress::CurrentUILevel()});
}

void GrantWatcher::AfterStep() {
    engine::World& world = session_.world();
    // Comparing the counter keeps the bonus check and the flag-per-skin reads out of ordinary
    // frames.
    if (const int activation = world.sceneManager().activations(); activation != activation_) {
        activation_ = activation;
        // Looked up quietly: the start-up scene has no loader, and asking the singleton would log it.
        const game::BonusLevelLoader* loader = loaders_.FindObjectOfType(world);
        if (loader && loader->IsActiveSceneBonus())
            Emit("bonus", fmt::format("level {} started", world.activeScene().name()));
        CheckUnlocks();
    }
    game::Observer* hub = hubs_.FindObjectOfType(world);
    // A new level's hub may sit where the last one was: a dead subscription tells it apart.
    if (hub && (hub != watched_ || !onMoney_.Active())) WatchHub(*hub);
    CheckSelection();
}

void GrantWatcher::WatchHub(game::Observer& hub) {
    watched_ = &hub;
    // The daily chest's coins are the only ones paid while its window is open.
    onMoney_ = hub.OnMoneyChanged.Add([this] {
        const int now = game::PlayerWallet::GetCurrentMoney();
        // Spending must move balance_ too, or the next gain would come out short: 120 to 100 gives
        // -20 and no event, then 100 to 150 gives 50.
        const int gained = now - balance_;
        balance_ = now;
        const game::DailyRewardPanel* daily = dailyPanels_.FindObjectOfType(session_.world());
        const engine::GameObject* window = daily ? daily->container.Get() : nullptr;
        if (gained > 0 && window && window->activeInHierarchy())
            Emit("daily", fmt::format("reward of {} coins", gained), gained);
    });
    onEffect_ = hub.OnSuperpowerAdded.Add(
        [this](int effect) { Emit("effect", fmt::format("sword effect {}", effect)); });
}

// Bit n stands for skin n, so skins 0 and 2 give 1 | 4 = 5. CustomKatana ends the loop and has no
// bit; the skins before it must fit in an int.
int GrantWatcher::UnlockedSkins() {
    int unlocked = 0;
    for (int skin = 0; skin < int(game::SwordSkin::CustomKatana); ++skin) {
        const std::string_view key = game::GameConstants::SkinProgressKey(game::SwordSkin(skin));
        if (game::GameConstants::StoredUnlockFlag.For(key).Read() == 1) unlocked |= 1 << skin;
    }
    return unlocked;
}

void GrantWatcher::CheckUnlocks() {
    if (const int unlocked = UnlockedSkins(); unlocked != unlockedSkins_) {
        // Going from 5 to 7 leaves 7 & ~5 = 2, so skin 1 alone is told. A bit that disappears is
        // forgotten without an event.
        for (int skin = 0; skin < int(game::SwordSkin::CustomKatana); ++skin)
            if ((unlocked & ~unlockedSkins_) & (1 << skin))
                Emit("skin", fmt::format("{} unlocked", game::ToString(game::SwordSkin(skin))));
        unlockedSkins_ = unlocked;
    }
}

void GrantWatcher::CheckSelection() {
    // crafted_ is never set back, so one watcher tells this at most once.
    if (const bool crafted = game::GameConstants::StoredSwordCrafted.Read() == 1; crafted && !crafted_) {
        crafted_ = true;
        Emit("crafted", "crafted sword kept");
    }
    if (const int skin = game::GameConstants::StoredLastSelectedSkin.Read(); skin != selectedSkin_) {
        selectedSkin_ = skin;
        CheckUnlocks();  // a skin unlocked goes in use at once: the unlock is told first
        Emit("skin", fmt::format("{} equipped", game::ToString(game::SwordSkin(skin))));
    }
}

}  // namespace app
