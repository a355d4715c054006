// The crafted sword's offer: paid, the sword is saved and in use and the
// level is left like a won one; the saved sword comes back in a new run of
// the program, on the sword and on the carousel's button.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

#include "meta_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "progression/game_constants.h"
#include "ui/custom_sword_skin_button.h"
#include "ui/get_crafted_sword_panel.h"
#include "weapons/combined_sword.h"
#include "weapons/selecting_item.h"
#include "weapons/sword_craft_module.h"

using namespace game;

namespace {

// Both tests press the craft screen's own buttons in a world built by the fixture and count the
// hub events that follow. The first works on a preference file: it picks the parts, takes the
// offer, destroys the world and commits, then opens the file again and builds a fresh sword and
// button that must pick up the choice. The second raises the crafted event directly, declines, and
// checks that the keys are absent. The sword, the shop button and the screens are built inactive
// and activated once wired, so that what runs on activation finds its references set.
const engine::DateTime kNow = engine::DateTime::FromParts(2027, 1, 5, 10, 0, 0);
const engine::Color kPalette[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};

struct CraftedSwordOffer : game::testing::MetaWorld {
    // The process id in the name keeps test processes that run side by side from sharing one file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("crafted_sword_" + std::to_string(::getpid()) + ".db");
    ~CraftedSwordOffer() override {
        world.reset();
        std::filesystem::remove(file);
        // The store can leave companion files with these suffixes beside the main one. For a file
        // that does not exist, remove returns false instead of throwing, so the test that never
        // opens a file can share this cleanup.
        std::filesystem::remove(file.string() + "-wal");
        std::filesystem::remove(file.string() + "-shm");
    }

    /// The crafted sword's model: three blades and three hilts by their shipped names, four colours.
    CombinedSword& MakeSword() {
        engine::GameObject& object = Object("CustomKatana");
        object.SetActive(false);
        auto& sword = object.AddComponent<CombinedSword>();
        // The order fixes the indices the tests check: a part's place in the list is its index, so
        // the cyber blade is 1 here and the saber hilt is 2 in the list below.
        for (const char* name : {"Katana_blade", "Cyber_blade", "Light_saber_blade"}) {
            engine::GameObject& blade = Object(name, &object);
            // Each blade has its own material object, so a colour given to one blade's material is
            // not shared by the other two.
            blade.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
                std::make_shared<engine::Material>("Steel", engine::Color{0.7f, 0.7f, 0.8f, 1}));
            sword.blades.emplace_back(blade.AddComponent<Blade>());
        }
        for (const char* name : {"Katana_hilt", "Cyber_hilt", "Light_saber_hilt"}) {
            engine::GameObject& hilt = Object(name, &object);
            hilt.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
                std::make_shared<engine::Material>("Wrap"));
            sword.hilts.emplace_back(hilt.AddComponent<Hilt>());
        }
        sword.colorsHolder = std::make_shared<BladeColors>();
        sword.colorsHolder->colors.assign(std::begin(kPalette), std::end(kPalette));
        object.SetActive(true);
        return sword;
    }
    /// The carousel's crafted-sword button with an icon per known part.
    CustomSwordSkinButton& MakeShopButton(const CombinedSword& sword) {
        engine::GameObject& object = Object("CustomSkinButton");
        object.SetActive(false);
        auto& button = object.AddComponent<CustomSwordSkinButton>();
        button.bladeImage = Object("Blade", &object).AddComponent<engine::Image>();
        button.hiltImage = Object("Hilt", &object).AddComponent<engine::Image>();
        // The button looks its colour up in the same holder as the sword, so a saved colour index
        // means the same colour in both.
        button.colorsHolder = sword.colorsHolder;
        // One icon per blade and per hilt, in the same order. The sprites are blank but separate
        // objects, so comparing them still tells index 1 from index 0.
        for (int i = 0; i < 3; ++i) {
            button.bladeIcons.push_back(std::make_shared<engine::Sprite>());
            button.hiltIcons.push_back(std::make_shared<engine::Sprite>());
        }
        object.SetActive(true);
        return button;
    }
};

}  // namespace

TEST_F(CraftedSwordOffer, ACraftedSwordTakenSurvivesARestartOfTheProgram) {
    {
        std::unique_ptr<engine::PreferenceStore> disk = engine::PreferenceStore::OpenFile(file.string());
        ASSERT_TRUE(disk);
        Prefs::Scope useDisk(*disk);
        Run(kNow, disk.get());
        CombinedSword& sword = MakeSword();
        engine::GameObject& screen = Object("Craft");
        screen.SetActive(false);
        engine::GameObject& items = Object("Items", &screen);
        engine::GameObject& prefab = Object("ItemTemplate", &screen);
        prefab.SetActive(false);
        auto& item = prefab.AddComponent<SelectingItem>();
        item._button = prefab.AddComponent<engine::Button>();
        auto& module = screen.AddComponent<SwordCraftModule>();
        module._combinedSword = sword;
        module._itemContainer = items;
        module._itemPrefab = prefab;
        auto& offer = screen.AddComponent<GetCraftedSwordPanel>();
        offer.rewardedPanel = MakeCountdown(screen);
        screen.SetActive(true);
        int wins = 0, nexts = 0;
        engine::Subscription onWin = hub->OnWinLevel.Add([&] { ++wins; });
        engine::Subscription onNext = hub->OnLoadNextScene.Add([&] { ++nexts; });
        world->StepFrames(1);

        // One item pool serves the three stages, so an index means something else at each: 1 picks
        // a blade, 2 a hilt, and 3 the palette entry {1, 1, 0}. Three different numbers make a
        // mix-up between the saved parts show. SetStage(+1) has to follow each click, and the
        // third call brings up the offer.
        for (int pick : {1, 2, 3}) {  // the cyber blade, the saber hilt, yellow
            module._itemsPool[std::size_t(pick)]->_button->Click();
            module.SetStage(+1);
        }
        ASSERT_TRUE(offer.rewardedPanel->gameObject().activeSelf()) << "the offer follows the last stage";
        offer.rewardedPanel->getRewardButton->Click();
        // The reward arrives over several frames, so the test steps until the level is left
        // instead of checking right after the click.
        ASSERT_TRUE(StepUntil([&] { return nexts > 0; })) << "the screen was never left";
        EXPECT_EQ(wins, 1);
        EXPECT_EQ(nexts, 1);
        EXPECT_EQ(disk->GetInt(GameConstants::PrefsSwordCraftedAtLeastOnce), 1);
        // The world goes before the commit, so whatever it still writes while being destroyed
        // reaches the file too. The assertion on saved changes then separates a failed write from
        // a failed load in the second half.
        world.reset();
        disk->Commit();
        ASSERT_TRUE(disk->AllChangesSaved());
    }
    // A new run of the program over the same file.
    std::unique_ptr<engine::PreferenceStore> disk = engine::PreferenceStore::OpenFile(file.string());
    ASSERT_TRUE(disk);
    Prefs::Scope useDisk(*disk);
    Run(kNow, disk.get());
    EXPECT_EQ(disk->GetInt(GameConstants::PrefsLastSelectedSkin), int(SwordSkin::CustomKatana));
    CombinedSword& sword = MakeSword();
    CustomSwordSkinButton& button = MakeShopButton(sword);
    world->StepFrames(1);
    // The indices come back from the file alone: the first run's objects are gone, and this sword
    // was built with no selection made on it.
    EXPECT_EQ(sword.selectedBladeIndex, 1);
    EXPECT_EQ(sword.selectedHiltIndex, 2);
    EXPECT_TRUE(sword.blades[1]->gameObject().activeSelf());
    EXPECT_FALSE(sword.blades[0]->gameObject().activeSelf());
    EXPECT_EQ(sword.blades[1]->GetComponent<engine::MeshRenderer>()->material()->color, kPalette[3]);
    ASSERT_TRUE(button.gameObject().activeSelf());
    EXPECT_EQ(button.bladeImage->sprite, button.bladeIcons[1]);
    EXPECT_EQ(button.hiltImage->sprite, button.hiltIcons[2]);
    EXPECT_EQ(button.bladeImage->color, kPalette[3]);
}

TEST_F(CraftedSwordOffer, TurnedDownNothingIsSavedAndTheLevelIsLeftAllTheSame) {
    Run(kNow);
    engine::GameObject& screen = Object("Craft");
    screen.SetActive(false);
    auto& offer = screen.AddComponent<GetCraftedSwordPanel>();
    offer.rewardedPanel = MakeCountdown(screen);
    screen.SetActive(true);
    int nexts = 0;
    engine::Subscription onNext = hub->OnLoadNextScene.Add([&] { ++nexts; });
    // Raising the event by hand stands in for the three craft stages, so this test needs no craft
    // module.
    hub->OnSwordCrafted();
    // The refusal button is not there from the start; the test waits until it is active in the
    // hierarchy before clicking it.
    ASSERT_TRUE(
        StepUntil([&] { return offer.rewardedPanel->noThanksButton->gameObject().activeInHierarchy(); }));
    offer.rewardedPanel->noThanksButton->Click();
    EXPECT_EQ(nexts, 1);
    // HasKey is stricter than comparing a value: a stored 0 would fail here as well.
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsSavedBlade));
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsSwordCraftedAtLeastOnce));
    // MakeShopButton ends by activating the object, so finding it inactive straight afterwards,
    // with no frame stepped, means the button hid itself during activation.
    CustomSwordSkinButton& button = MakeShopButton(MakeSword());
    EXPECT_FALSE(button.gameObject().activeSelf()) << "hidden until a blade and a hilt are saved";
}
