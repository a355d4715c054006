#pragma once
// Watches a play session for what the screens between levels grant: the daily
// reward's coins, a sword effect, a skin unlocked or put in use, a crafted
// sword kept, a bonus level started. It only reads the game (its hub events,
// the scene on screen, the save) and reports each grant once, as it happens.

#include <string>

#include "app/play_session.h"
#include "platform/scene/component_cache.h"
#include "platform/scene/event.h"
#include "platform/scene/inline_function.h"

namespace game {
class BonusLevelLoader;
class DailyRewardPanel;
class Observer;
}  // namespace game

namespace app {

/// One grant: what it was, what it cost (0 for a grant) and the balance after it.
struct Grant {
    std::string kind;  ///< "daily", "skin", "effect", "crafted" or "bonus"
    std::string what;  ///< for people: "LightSaber equipped", "level BonusLevel1", ...
    int price = 0;     ///< coins paid for it
    int coins = 0;     ///< coins it brought (the daily reward's)
    int balance = 0;   ///< the wallet after it
    int level = 0;     ///< the UI level on screen
};

class GrantWatcher final : public FrameWatcher {
public:
    using Report = engine::InlineFunction<void(const Grant&), 48>;

    /// Reports through `report`; add it to `session` with `AddFrameWatcher`.
    GrantWatcher(PlaySession& session, Report report);

    void AfterStep() override;

private:
    void Emit(const char* kind, std::string what, int coins = 0);
    void WatchHub(game::Observer& hub);
    void CheckUnlocks();         // at each change of scene
    void CheckSelection();       // every frame: the skin in use and the crafted sword
    static int UnlockedSkins();  // one bit per skin

    PlaySession& session_;
    Report report_;
    engine::ComponentCache<game::Observer> hubs_;
    engine::ComponentCache<game::DailyRewardPanel> dailyPanels_;
    engine::ComponentCache<game::BonusLevelLoader> loaders_;
    game::Observer* watched_ = nullptr;
    int activation_ = -1;
    int balance_ = 0;
    int selectedSkin_ = -1;
    bool crafted_ = false;
    int unlockedSkins_ = 0;
    engine::Subscription onMoney_, onEffect_;
};

}  // namespace app
