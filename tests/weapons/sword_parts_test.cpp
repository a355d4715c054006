// The sword's looks: skins, the crafted sword's saved parts and colour, the
// colour text, the superpower effects.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/core_world.h"
#include "platform/render/mesh_renderer.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"
#include "weapons/blade_colors.h"
#include "weapons/combined_sword.h"
#include "weapons/sword_effect_controller.h"
#include "weapons/sword_skin_changer.h"

using namespace game;
using game::testing::CoreWorld;

namespace {

// Gives each test an empty preference store in memory. The scope comes after the store because it
// refers to it and must be destroyed first.
struct SwordLooks : CoreWorld {
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
    Prefs::Scope useStore{*store};
};

struct CraftedSword : SwordLooks {
    // Neither blade colour appears in the palette of gold and teal, so a blade's colour shows
    // where it came from: its own material or a palette entry.
    const engine::Color redBlade{0.8f, 0.1f, 0.1f, 1}, greyBlade{0.5f, 0.5f, 0.5f, 1};
    const engine::Color gold{1, 0.8f, 0, 1}, teal{0, 0.5f, 0.5f, 1};

    /// Two blades with colours of their own, two hilts, a palette of two; loaded at its first frame.
    CombinedSword& Make() {
        // The sword reads the saved names and colour during the frame stepped at the end, so a
        // test must fill the store before calling this. It may be called again in the same test,
        // provided the earlier sword has been destroyed.
        engine::GameObject& object = world.CreateObject("CustomKatana");
        object.SetActive(false);
        auto& sword = object.AddComponent<CombinedSword>();
        const engine::Color own[] = {redBlade, greyBlade};
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& blade = world.CreateObject("Blade" + std::to_string(i), &object.transform());
            // This starting colour is the one a blade returns to when the colour index is -1.
            blade.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
                std::make_shared<engine::Material>("Steel", own[i]));
            sword.blades.emplace_back(blade.AddComponent<Blade>());
            engine::GameObject& hilt = world.CreateObject("Hilt" + std::to_string(i), &object.transform());
            hilt.AddComponent<engine::MeshRenderer>().SetSharedMaterial(
                std::make_shared<engine::Material>("Wrap"));
            sword.hilts.emplace_back(hilt.AddComponent<Hilt>());
        }
        sword.colorsHolder = std::make_shared<BladeColors>();
        sword.colorsHolder->colors = {gold, teal};
        object.SetActive(true);
        world.StepFrames(1);
        return sword;
    }
    // Reads through the renderer, so it also works for a hidden blade; the tests use that to see
    // that inactive blades keep their colour. The index must be that of an existing blade.
    static engine::Color BladeColor(const CombinedSword& sword, int blade) {
        return sword.blades[std::size_t(blade)]->GetComponent<engine::MeshRenderer>()->material()->color;
    }
    static bool Shown(const engine::Component& part) { return part.gameObject().activeSelf(); }
};

}  // namespace

TEST(BladeColorText, ChannelsScaleTo255AsUpperCaseRRGGBBAA) {
    struct Case {
        engine::Color color;
        const char* text;
    };
    // Channels are rounded, not cut off: 0.5 gives 127.5 and becomes 128, hex 80, and 0.3 gives
    // 76.5 and becomes 77, hex 4D. The third case lands on whole numbers, 51, 102, 153 and 204, or
    // 33, 66, 99 and CC.
    for (auto [color, text] : {Case{{1, 0, 0, 1}, "FF0000FF"}, Case{{0, 0.5f, 1, 0.3f}, "0080FF4D"},
                               Case{{0.2f, 0.4f, 0.6f, 0.8f}, "336699CC"}}) {
        EXPECT_EQ(ToRRGGBBAA(color), text);
        std::optional<engine::Color> back = ParseRRGGBBAA(text);
        ASSERT_TRUE(back) << text;
        // The texts are compared and not the colours, because rounding loses detail: 0.5 comes
        // back as 128/255, about 0.502, which is written as 80 again.
        EXPECT_EQ(ToRRGGBBAA(*back), text) << "round trip";
    }
    // Empty, too short without alpha, too long, and the right length with digits that are not
    // hexadecimal. Exactly eight hex digits are required.
    for (const char* bad : {"", "FF0000", "FF0000FF00", "GG0000FF"}) EXPECT_FALSE(ParseRRGGBBAA(bad)) << bad;
}

TEST_F(SwordLooks, TheStoredSkinIsAnnouncedAndOnlyItsModelsShow) {
    store->SetInt(GameConstants::PrefsLastSelectedSkin, int(SwordSkin::PirateSword));
    std::vector<SwordSkin> announced;
    // Subscribed before the holder is activated, since the announcement goes out during activation
    // and no frame is stepped before it is checked.
    engine::Subscription onSkin = hub.ChangeSwordSkin.Add([&](SwordSkin skin) { announced.push_back(skin); });
    engine::GameObject& holder = world.CreateObject("Sword");
    holder.SetActive(false);
    auto& changer = holder.AddComponent<SwordSkinChanger>();
    // PirateSword appears twice because a skin may consist of several models, and all of them must
    // show together.
    for (SwordSkin skin :
         {SwordSkin::StandardKatana, SwordSkin::PirateSword, SwordSkin::PirateSword, SwordSkin::LightSaber}) {
        engine::GameObject& model = world.CreateObject(ToString(skin), &holder.transform());
        model.AddComponent<SkinnedSword>().SkinType = skin;
        changer.swords.emplace_back(*model.GetComponent<SkinnedSword>());
    }
    holder.SetActive(true);
    ASSERT_EQ(announced, std::vector<SwordSkin>{SwordSkin::PirateSword});
    // Lists the visible models in the order they were added, each name followed by a space, so
    // hidden and extra models both change the text.
    auto shown = [&] {
        std::string names;
        for (const auto& model : changer.swords)
            if (model->gameObject().activeSelf()) names += model->gameObject().name + " ";
        return names;
    };
    EXPECT_EQ(shown(), "PirateSword PirateSword ");
    // Raised on the hub and not called on the changer, so a skin chosen elsewhere in the game
    // reaches the models the same way.
    hub.ChangeSwordSkin.Raise(SwordSkin::LightSaber);
    EXPECT_EQ(shown(), "LightSaber ");
    hub.ChangeSwordSkin.Raise(SwordSkin::None);
    EXPECT_EQ(shown(), "") << "a skin without a model shows nothing";
}

TEST_F(CraftedSword, SavedPartsAreShownAndUnknownOrMissingNamesFallBackToTheFirst) {
    struct Case {
        const char* blade;  // nullptr: nothing stored
        const char* hilt;
        int bladeShown, hiltShown;
    };
    // The third case pairs an unknown blade with a known hilt: the blade falls back to 0 while the
    // hilt still resolves to 1, so each part is looked up on its own.
    for (auto [blade, hilt, bladeShown, hiltShown] :
         {Case{nullptr, nullptr, 0, 0}, Case{"Blade1", "Hilt1", 1, 1}, Case{"Broadsword", "Hilt1", 0, 1}}) {
        // Clears what the previous case stored; otherwise a case with nullptr would still find the
        // older names.
        store->DeleteAll();
        if (blade) store->SetString(GameConstants::PrefsSavedBlade, blade);
        if (hilt) store->SetString(GameConstants::PrefsSavedHilt, hilt);
        CombinedSword& sword = Make();
        EXPECT_EQ(sword.selectedBladeIndex, bladeShown) << (blade ? blade : "none");
        EXPECT_EQ(sword.selectedHiltIndex, hiltShown);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Shown(*sword.blades[std::size_t(i)]), i == bladeShown) << "exactly one blade";
            EXPECT_EQ(Shown(*sword.hilts[std::size_t(i)]), i == hiltShown) << "exactly one hilt";
        }
        // The old sword is removed and a frame stepped before the next case builds another with
        // the same object names.
        world.Destroy(sword.gameObject());
        world.StepFrames(1);
    }
}

TEST_F(CraftedSword, SavedColourIsAppliedWhenItIsInThePalette) {
    struct Case {
        std::string saved;
        engine::Color expected;
        int index;
    };
    // Teal is saved as 008080FF and found at palette index 1. 12345678 is well-formed text but
    // matches no palette entry, so it behaves like no saved colour. In both of those cases the
    // index is 0 while the blade keeps its own red, so 0 after loading does not prove that gold
    // was applied.
    for (const Case& c :
         {Case{"", redBlade, 0}, Case{ToRRGGBBAA(teal), teal, 1}, Case{"12345678", redBlade, 0}}) {
        store->DeleteAll();
        if (!c.saved.empty()) store->SetString(GameConstants::PrefsSavedBladeColor, c.saved);
        CombinedSword& sword = Make();
        // The expected value is the palette's own teal with channels of 0.5, although the saved
        // text stands for 128/255, about 0.502.
        EXPECT_EQ(BladeColor(sword, 0), c.expected) << "saved '" << c.saved << "'";
        EXPECT_EQ(sword.selectedColorIndex, c.index) << "saved '" << c.saved << "'";
        world.Destroy(sword.gameObject());
        world.StepFrames(1);
    }
}

TEST_F(CraftedSword, CraftingChoicesRecolourOnlyTheActiveBladeAndDimTheOtherStage) {
    CombinedSword& sword = Make();
    // Blade 1 is made active first because SetColor paints the active blade; blade 0 is then the
    // control that must stay red.
    sword.SetBlade(1);
    sword.SetColor(0);
    EXPECT_EQ(BladeColor(sword, 1), gold);
    EXPECT_EQ(BladeColor(sword, 0), redBlade) << "the hidden blade keeps its own colour";
    sword.SetColor(-1);
    EXPECT_EQ(BladeColor(sword, 1), greyBlade) << "-1 is the blade's own colour";

    sword.HighlightModule(CurrentCraftStage::Hilt);
    // Blade 0 is hidden at this point, so the dimming is seen to cover inactive blades too.
    EXPECT_FLOAT_EQ(BladeColor(sword, 0).w, CombinedSword::kDimmedAlpha);
    EXPECT_FLOAT_EQ(sword.hilts[0]->GetComponent<engine::MeshRenderer>()->material()->color.w, 1.0f);
    EXPECT_FLOAT_EQ(BladeColor(sword, 1).x, greyBlade.x) << "dimming keeps red, green and blue";
    // At the colour stage nothing is dimmed: blades and hilts both return to full alpha, so the
    // colour is judged on the whole sword.
    sword.HighlightModule(CurrentCraftStage::BladeColor);
    EXPECT_FLOAT_EQ(BladeColor(sword, 1).w, 1.0f);
    EXPECT_FLOAT_EQ(sword.hilts[1]->GetComponent<engine::MeshRenderer>()->material()->color.w, 1.0f);
}

TEST_F(SwordLooks, AnEffectLastsFromTheGrantToTheLevelsEnd) {
    engine::GameObject& object = world.CreateObject("Sword");
    object.SetActive(false);
    auto& effects = object.AddComponent<SwordEffectController>();
    for (int id = 0; id < 3; ++id) {
        engine::GameObject& effect = world.CreateObject("Effect" + std::to_string(id), &object.transform());
        // Effect 0 starts visible so that the call to DisableSuperpower below has something to
        // switch off.
        effect.SetActive(id == 0);
        effects.superpowers.emplace_back(effect);
    }
    object.SetActive(true);
    // Works without an earlier grant because the controller's index starts at 0, so effect 0 is
    // the one it turns off.
    effects.DisableSuperpower();
    EXPECT_FALSE(effects.superpowers[0]->activeSelf()) << "before any grant, effect 0 goes off";

    object.SetActive(false);  // a weapon change hides and shows the sword
    object.SetActive(true);
    // The unary plus turns each captureless lambda into a plain function pointer, giving the three
    // a common type for the list. Each pass grants effect 2 again, which also shows that the
    // controller still listens after a level has ended.
    for (void (*end)(Observer&) :
         {+[](Observer& h) { h.OnWinLevel.Raise(); }, +[](Observer& h) { h.OnLoseLevel.Raise(); },
          +[](Observer& h) { h.OnRestartScene.Raise(); }}) {
        hub.OnSuperpowerAdded.Raise(2);
        EXPECT_TRUE(effects.superpowers[2]->activeSelf());
        end(hub);
        EXPECT_FALSE(effects.superpowers[2]->activeSelf());
    }
    // The sword was activated twice above. If hiding it did not remove its subscription, the count
    // would be 3 and a single grant would be handled twice.
    EXPECT_EQ(hub.OnSuperpowerAdded.Count(), 2u)
        << "the default handler and one of ours, not one per activation";
}
