// The screens between levels on the shipped content, answered by a greedy
// autoplay player through touches alone while it turns every other ad down:
// each skin it comes to own is the sword it holds, the offered bonus level is
// played, the crafted sword is kept and still held after a restart, and the
// daily reward comes once in the first run a day after the last claim.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/grant_watcher.h"
#include "e2e/play_fixture.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/rect_transform.h"
#include "progression/game_constants.h"
#include "ui/sword_skin_button.h"
#include "ui/sword_skin_buttons_holder.h"
#include "weapons/sword_skin_changer.h"

namespace {

using game::GameConstants;
using game::SwordSkin;

/// Adds the material names of every mesh drawn under `object`.
void AddDrawnMaterials(const engine::GameObject& object, std::set<std::string>& names) {
    if (!object.activeInHierarchy()) return;
    if (const auto* renderer = object.GetComponent<engine::MeshRenderer>();
        renderer && renderer->isVisible() && renderer->sharedMaterial())
        names.insert(renderer->sharedMaterial()->name);
    for (const engine::Transform* child : object.transform().children())
        AddDrawnMaterials(child->gameObject(), names);
}

/// What the player holds: the skins of the sword models shown, and the materials they draw.
struct HeldSword {
    std::vector<SwordSkin> skins;
    std::set<std::string> materials;
};

struct BetweenLevels : e2e::E2E {
    std::vector<app::PlayEvent> grants;
    std::unique_ptr<app::GrantWatcher> watcher;

    ~BetweenLevels() override { Quit(); }

    /// One run of the program over the save, from its start to the first level's start screen.
    void Run(std::string clock = {}) {
        Quit();
        shop = app::ShopChoice::Greedy;
        clockStart = std::move(clock);
        Open(1);
        ASSERT_TRUE(session->ok()) << FirstError();
        watcher = std::make_unique<app::GrantWatcher>(
            *session, [this](const app::PlayEvent& g) { grants.push_back(g); });
        session->AddFrameWatcher(watcher.get());
        ASSERT_TRUE(session->WaitForLevel()) << FirstError();
    }
    void Quit() {
        if (session && watcher) session->RemoveFrameWatcher(watcher.get());
        watcher.reset();
        session.reset();  // the program ends normally
    }

    int Grants(const std::string& kind, const std::string& what = {}) const {
        return int(std::count_if(grants.begin(), grants.end(), [&](const app::PlayEvent& g) {
            return g.kind == kind && g.what.find(what) != std::string::npos;
        }));
    }

    HeldSword Held() {
        HeldSword held;
        const auto* changer = world().FindObjectOfType<game::SwordSkinChanger>();
        if (!changer) return held;
        for (const auto& handle : changer->swords) {
            const game::SkinnedSword* sword = handle.Get();
            if (!sword || !sword->gameObject().activeInHierarchy()) continue;
            held.skins.push_back(sword->SkinType);
            AddDrawnMaterials(sword->gameObject(), held.materials);
        }
        return held;
    }
    SwordSkin StoredSkin() const { return SwordSkin(save->GetInt(GameConstants::PrefsLastSelectedSkin)); }
};

TEST_F(BetweenLevels, AGreedyRunHoldsEachSkinItOwnsPlaysTheBonusLevelAndKeepsTheCraftedSwordOverARestart) {
    Run();
    const HeldSword first = Held();
    ASSERT_EQ(first.skins, std::vector{SwordSkin::StandardKatana});
    ASSERT_FALSE(first.materials.empty()) << "the held sword draws nothing";
    std::set<std::set<std::string>> looks{first.materials};
    std::vector<std::string> scenes;
    for (int level = 0; level < 12 && (scenes.empty() || scenes.back() != "Craft"); ++level) {
        const app::LevelResult played = session->PlayLevel();
        ASSERT_EQ(played.outcome == app::LevelOutcome::Won || played.outcome == app::LevelOutcome::Lost, true)
            << played.scene;
        scenes.push_back(played.scene);
        // The next screen is up: what is in use is what the player holds, and only that.
        const HeldSword held = Held();
        if (Scene() == "Craft") continue;  // the crafting screen holds no sword
        EXPECT_EQ(held.skins, std::vector{StoredSkin()}) << "after " << played.scene;
        looks.insert(held.materials);
    }
    ASSERT_EQ(scenes.back(), "Craft") << "the crafting screen never came";
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "BonusLevel1"), scenes.end())
        << "the bonus offer was not taken";
    EXPECT_EQ(Grants("bonus", "BonusLevel1"), 1);
    EXPECT_EQ(Grants("skin", "LightSaber unlocked"), 1);
    EXPECT_EQ(Grants("skin", "LightSaber equipped"), 1);
    EXPECT_EQ(Grants("crafted"), 1);
    EXPECT_GE(looks.size(), 3u) << "the standard, the saber and the crafted sword all look alike";
    EXPECT_EQ(StoredSkin(), SwordSkin::CustomKatana);
    const std::string blade = save->GetString(GameConstants::PrefsSavedBlade);
    ASSERT_FALSE(blade.empty()) << "no blade was saved";

    Run();
    const HeldSword restarted = Held();
    EXPECT_EQ(restarted.skins, std::vector{SwordSkin::CustomKatana}) << "the crafted sword was not kept";
    const auto* carousel = world().FindObjectOfType<game::SwordSkinButtonsHolder>();
    ASSERT_NE(carousel, nullptr);
    ASSERT_FALSE(carousel->buttons.empty());
    const game::SwordSkinButton* crafted = carousel->buttons.back().Get();
    ASSERT_NE(crafted, nullptr);
    EXPECT_TRUE(crafted->gameObject().activeSelf()) << "the crafted sword's button stays hidden";
    EXPECT_EQ(save->GetString(GameConstants::PrefsSavedBlade), blade);
    EXPECT_EQ(Grants("crafted"), 1) << "kept once, not again at the restart";
}

TEST_F(BetweenLevels, TheDailyRewardComesOnceInTheFirstRunADayAfterTheClaimAndNotAgainThatDay) {
    struct RunCase {
        const char* clock;
        int rewards;  // daily rewards granted in that run
        const char* why;
    };
    const RunCase runs[] = {
        {"2027-01-05T10:00:00", 0, "the first launch ever"},
        {"2027-01-05T18:00:00", 1, "no claim yet"},
        {"2027-01-06T12:00:00", 0, "claimed less than a day before"},
        {"2027-01-06T18:05:00", 1, "a day and a few minutes after the claim"},
        {"2027-01-06T23:00:00", 0, "again that day"},
    };
    for (const RunCase& run : runs) {
        grants.clear();
        Run(run.clock);
        const int before = save->GetInt(GameConstants::PrefsMoney);
        session->PlayLevel();
        EXPECT_EQ(Grants("daily"), run.rewards) << run.clock << ": " << run.why;
        if (Grants("daily") != 1) continue;
        const app::PlayEvent& daily =
            *std::find_if(grants.begin(), grants.end(), [](auto& g) { return g.kind == "daily"; });
        EXPECT_EQ(daily.coins, 100) << run.clock << ": the multiplied variant was turned down";
        EXPECT_EQ(daily.balance, before + 100) << run.clock;
        EXPECT_EQ(save->GetString(GameConstants::PrefsLastDailyRewardDate).substr(0, 10),
                  std::string(run.clock).substr(0, 10))
            << "the claim is stored at its own date";
    }
}

}  // namespace
