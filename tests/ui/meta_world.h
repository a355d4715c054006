#pragma once
// A level scene in code for the screens between levels, as `HudWorld` builds
// it, with the local clock at a chosen time. Each `Run` is one run of the
// application over the same save: a fresh world whose clock starts at `now`.

#include <memory>

#include "core/update_manager.h"
#include "hud_world.h"
#include "platform/services/date_time.h"
#include "ui/daily_reward_panel.h"
#include "ui/rewarded_panel.h"

namespace game::testing {

struct MetaWorld : ::testing::Test {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    Prefs::Scope useSave{*save};
    std::unique_ptr<engine::World> world;
    engine::Services* services = nullptr;
    Observer* hub = nullptr;
    PlayerProgress* progress = nullptr;
    ADManager* ads = nullptr;

    MetaWorld() { engine::Log::SetStderrEnabled(false); }
    ~MetaWorld() override {
        world.reset();
        engine::Log::SetStderrEnabled(true);
    }

    /// A new run at `now` (the previous one quits normally) with the managers of a level, over
    /// `store` (the in-memory save when null; the caller makes it the one in use); the ad
    /// network has its first ads once it returns, and viewers watch them to the end.
    void Run(engine::DateTime now, engine::PreferenceStore* store = nullptr) {
        if (world) DailyRewardPanel::OnApplicationQuit();
        world.reset();
        world = std::make_unique<engine::World>();
        engine::ServiceSettings settings = HudWorld::QuickAds();
        settings.clock.start = now.ToText();
        settings.ads.rewardedPolicy = engine::RewardedWatchPolicy::Watch();
        services = &world->AddSystem<engine::Services>(settings, world->time(), store ? *store : *save);
        engine::GameObject& managers = world->CreateObject("Managers");
        hub = &managers.AddComponent<Observer>();
        managers.AddComponent<UsefulMethods>();
        managers.AddComponent<UpdateManager>();
        managers.AddComponent<PlayerWallet>();
        managers.AddComponent<BonusLevelLoader>().bonusLevels = {{"Bonus1", "icon_bonus1"},
                                                                 {"Bonus2", "icon_bonus2"}};
        AddProgressAndAds(*world, progress, ads);
    }

    engine::GameObject& Object(const char* name, engine::GameObject* parent = nullptr) {
        return world->CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    int Money() const { return save->GetInt("Money", 0); }

    /// A countdown panel of 5 to 0 s with a no-thanks button after 1 s, hidden, under `parent`.
    RewardedPanel& MakeCountdown(engine::GameObject& parent) {
        engine::GameObject& root = Object("Offer", &parent);
        auto& panel = root.AddComponent<RewardedPanel>();
        panel.timerText = Object("Timer", &root).AddComponent<engine::Text>();
        panel.getRewardButton = Object("GetReward", &root).AddComponent<engine::Button>();
        engine::GameObject& noThanks = Object("NoThanks", &root);
        noThanks.SetActive(false);
        panel.noThanksButton = noThanks.AddComponent<engine::Button>();
        panel.showNoThanksButton = true;
        panel.showDelay = 1;
        panel.hideOnTimerEnds = false;
        root.SetActive(false);
        return panel;
    }
    /// Steps until `condition` holds, for at most `seconds` of real time; true when it came.
    template <class Condition>
    bool StepUntil(Condition condition, double seconds = 10) {
        for (int frame = 0; frame < int(seconds * 60) && !condition(); ++frame) world->StepFrames(1);
        return condition();
    }
};

}  // namespace game::testing
