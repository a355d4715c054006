#pragma once
// Watches a play session for what the screens between levels grant: the daily
// reward's coins, a sword effect, a skin unlocked or put in use, a crafted
// sword kept, a bonus level started. It only reads the game (its hub events,
// the scene on screen, the save) and reports each grant once, as it happens, as a
// play event of price 0 ("daily", "skin", "effect", "crafted" or "bonus").

#include <string>

#include "app/play_events.h"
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

class GrantWatcher final : public FrameWatcher {
public:
    using Report = engine::InlineFunction<void(const PlayEvent&), 48>;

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
