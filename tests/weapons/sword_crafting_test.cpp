// The crafting screen's stages: one row of item buttons reused by every
// stage, what a pick does in each, the end of crafting, and what is saved.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/core_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"
#include "weapons/blade_colors.h"
#include "weapons/combined_sword.h"
#include "weapons/selecting_item.h"
#include "weapons/sword_craft_module.h"

using namespace game;
using game::testing::CoreWorld;

namespace {

// Runs the crafting module against a real CombinedSword and a preference store kept in memory, so
// nothing is read from or written to the player's saved settings.
struct Crafting : CoreWorld {
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
    // Declared after the store it refers to: it is constructed second and destroyed first, so the
    // redirection never outlives the store.
    Prefs::Scope useStore{*store};
    CombinedSword* sword = nullptr;
    SwordCraftModule* module = nullptr;
    engine::GameObject* container = nullptr;
    engine::GameObject* controls = nullptr;
    int crafted = 0;
    // Counts announcements instead of setting a flag, so finishing twice would show up as 2.
    engine::Subscription onCrafted = hub.OnSwordCrafted.Add([this] { ++crafted; });

    /// 4 blades, 3 hilts, 6 colours, and the screen's module with its item template.
    void Make() {
        // The sword is completed and activated before the screen, because the module works on it
        // from its first frame. Both stay inactive while their fields are filled.
        engine::GameObject& swordObject = world.CreateObject("CustomKatana");
        swordObject.SetActive(false);
        sword = &swordObject.AddComponent<CombinedSword>();
        // The counts 4, 3 and 6 differ on purpose, so the number of visible buttons tells which
        // stage is showing. The object names matter too: they are what gets saved.
        for (const char* name : {"Katana_blade", "Cyber_blade", "Light_saber_blade", "Long_blade"}) {
            engine::GameObject& blade = world.CreateObject(name, &swordObject.transform());
            // Each part gets its own material, so a change of colour or alpha on one part can be
            // told from a change on its neighbours.
            blade.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
                std::make_shared<engine::Material>("Steel", engine::Color{0.7f, 0.7f, 0.8f, 1}));
            sword->blades.emplace_back(blade.AddComponent<Blade>());
        }
        for (const char* name : {"Katana_hilt", "Cyber_hilt", "Light_saber_hilt"}) {
            engine::GameObject& hilt = world.CreateObject(name, &swordObject.transform());
            hilt.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
                std::make_shared<engine::Material>("Wrap"));
            sword->hilts.emplace_back(hilt.AddComponent<Hilt>());
        }
        sword->colorsHolder = std::make_shared<BladeColors>();
        sword->colorsHolder->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                       {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
        swordObject.SetActive(true);

        engine::GameObject& screen = world.CreateObject("Craft");
        screen.SetActive(false);
        container = &world.CreateObject("Items", &screen.transform());
        engine::GameObject& prefab = world.CreateObject("ItemTemplate", &screen.transform());
        // The template stays hidden; the tests look at the copies in the module's pool and never
        // at this object.
        prefab.SetActive(false);
        auto& item = prefab.AddComponent<SelectingItem>();
        item._button = prefab.AddComponent<engine::Button>();
        item._itemImage = prefab.AddComponent<engine::Image>();
        controls = &world.CreateObject("StageButtons", &screen.transform());
        module = &screen.AddComponent<SwordCraftModule>();
        module->_combinedSword = *sword;
        module->_itemContainer = *container;
        module->_itemPrefab = prefab;
        module->uiToDisableOnCrafted = {*controls};
        screen.SetActive(true);
        world.StepFrames(1);
    }
    int ShownItems() const {
        // Hidden buttons remain in the pool between stages, so its size stays at 6 and the active
        // flags have to be counted. Each flag adds 0 or 1.
        int shown = 0;
        for (const auto& item : module->_itemsPool) shown += item->gameObject().activeSelf();
        return shown;
    }
    // Goes through the button's click and not the module's Select, so the link between each button
    // and its index is tested as well. The index is not range-checked and must be below the pool's
    // size.
    void Pick(int index) { module->_itemsPool[std::size_t(index)]->_button->Click(); }
    static bool Shown(const engine::Component& part) { return part.gameObject().activeSelf(); }
};

}  // namespace

TEST_F(Crafting, OneRowOfButtonsServesEveryStage) {
    Make();
    // The longest list, the 6 colours, sets the size of the row; the 4 blades and 3 hilts reuse
    // its first buttons.
    ASSERT_EQ(module->_maxItems, 6);
    ASSERT_EQ(module->_itemsPool.size(), 6u);
    struct Stage {
        int shown;
        float bladeAlpha, hiltAlpha;
    };
    // Blade, hilt, colour: the parts being chosen stand out, the others are dimmed.
    for (auto [shown, bladeAlpha, hiltAlpha] : {Stage{4, 1, 0.3f}, Stage{3, 0.3f, 1}, Stage{6, 1, 1}}) {
        SCOPED_TRACE(int(module->_currentStage));
        EXPECT_EQ(ShownItems(), shown);
        // With nothing saved the sword starts on blade 0, so blade 1 is hidden here. Checking it
        // shows that dimming reaches all parts of a kind and not just the one on display.
        EXPECT_FLOAT_EQ(sword->blades[1]->GetComponent<engine::MeshRenderer>()->material()->color.w,
                        bladeAlpha);
        EXPECT_FLOAT_EQ(sword->hilts[0]->GetComponent<engine::MeshRenderer>()->material()->color.w,
                        hiltAlpha);
        // Moves on at the end of each pass, so the third pass steps beyond the colour stage and
        // finishes crafting.
        module->SetStage(+1);
    }
    EXPECT_EQ(crafted, 1) << "past the colour stage crafting is finished";
    EXPECT_FALSE(controls->activeSelf());
    // The colour swatches show the palette without an icon.
    const auto& swatch = *module->_itemsPool[2]->_itemImage;
    // The row still holds the colour stage's contents after crafting ends, so button 2 shows the
    // palette's third entry, blue.
    EXPECT_EQ(swatch.color, (engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(swatch.sprite, nullptr);
}

TEST_F(Crafting, PicksChangeTheSwordAndABladeBringsItsOwnColourBack) {
    Make();
    Pick(2);  // blade stage
    EXPECT_EQ(sword->selectedBladeIndex, 2);
    EXPECT_TRUE(Shown(*sword->blades[2]));
    EXPECT_FALSE(Shown(*sword->blades[0]));
    module->SetStage(+1);
    Pick(1);
    EXPECT_EQ(sword->selectedHiltIndex, 1);
    module->SetStage(+1);
    Pick(4);
    EXPECT_EQ(sword->selectedColorIndex, 4);
    // SetStage takes a step relative to the current stage: -2 from colour skips the hilts and
    // lands on the blades.
    module->SetStage(-2);  // back to the blades: the choices made stay
    EXPECT_EQ(sword->selectedHiltIndex, 1);
    // Picking a blade discards colour 4 chosen above, while the hilt choice is left alone.
    Pick(3);
    EXPECT_EQ(sword->selectedColorIndex, -1) << "a new blade starts with its own colour";

    // Planted after the picks to see whether saving overwrites it. With the colour index at -1 the
    // key must be left untouched; writing the discarded colour 4 would have stored 00FFFFFF.
    store->SetString(GameConstants::PrefsSavedBladeColor, "FF0000FF");
    module->SaveCraftedSword();
    EXPECT_EQ(store->GetString(GameConstants::PrefsSavedBlade), "Long_blade");
    EXPECT_EQ(store->GetString(GameConstants::PrefsSavedHilt), "Cyber_hilt");
    EXPECT_EQ(store->GetString(GameConstants::PrefsSavedBladeColor), "FF0000FF") << "no colour chosen: kept";
    // Saving also selects the crafted sword as the current skin, stored as the enum's integer
    // value.
    EXPECT_EQ(store->GetInt(GameConstants::PrefsLastSelectedSkin), int(SwordSkin::CustomKatana));
}

TEST_F(Crafting, APickAfterCraftingIsOnlyLogged) {
    Make();
    // Blade to hilt, hilt to colour, and the third step leaves the last stage, so no part type
    // corresponds to the current stage any more.
    for (int i = 0; i < 3; ++i) module->SetStage(+1);
    const int before = sword->selectedBladeIndex;
    // Calls the module directly, so the check does not depend on whether the buttons can still be
    // clicked after crafting.
    module->Select(3);
    // Matches the logged text, so rewording the message in the module means changing it here as
    // well.
    EXPECT_EQ(log.Count("Unable save weapon part, missing SwordPartType"), 1);
    EXPECT_EQ(sword->selectedBladeIndex, before);
}
