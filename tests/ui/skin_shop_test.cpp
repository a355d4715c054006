// The skin carousel, the effect roulette and the bonus-level offers: a skin
// unlocking and being equipped, a skin tried for a level, the carousel's
// sizes and snap, the roulette's pick, and the levels each offer comes on.

#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "meta_world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progression/game_constants.h"
#include "ui/bonus_level_banner.h"
#include "ui/bonus_level_panel.h"
#include "ui/sword_effect_panel.h"
#include "ui/sword_skin_button.h"
#include "ui/sword_skin_buttons_holder.h"

using namespace game;
using engine::DateTime;

namespace {

// Puts a small scripted world through skin choice, the effect offer and the bonus-level offer,
// checking each by what it stores, announces on the hub and shows. A world test first stores the
// progress it needs and calls Run. It then builds an inactive object tree, fills in the component
// fields and activates it, so components start with their references set. After that it acts
// through clicks, hub events and stepped frames. The rules for which level gets which offer are
// static functions, checked as plain tables without a world.
const DateTime kNow = DateTime::FromParts(2027, 1, 5, 10, 0, 0);

// The pointers name objects owned by the world and are set by MakeCarousel. A second call repoints
// `holder` and `strip` but appends to `buttons` and `announced`, so a test that makes two
// carousels should read the later one through `holder`.
struct SkinShop : game::testing::MetaWorld {
    SwordSkinButtonsHolder* holder = nullptr;
    engine::RectTransform* strip = nullptr;
    std::vector<SwordSkinButton*> buttons;
    std::vector<SwordSkin> announced;
    engine::Subscription onSkin;

    /// The carousel of the test tables' three skins, 200 px apart, centred on the first.
    void MakeCarousel() {
        // Subscribed before the carousel is built, so the skin it announces on starting is already
        // recorded as the first entry.
        onSkin = hub->ChangeSwordSkin.Add([this](SwordSkin skin) { announced.push_back(skin); });
        engine::GameObject& root = Object("Carousel");
        // Kept inactive until every field below is filled in; activating it at the end starts the
        // holder and its buttons with their references in place.
        root.SetActive(false);
        root.AddComponent<engine::RectTransform>().Stretch();
        engine::GameObject& centre = Object("Center", &root);
        auto& centreRect = centre.AddComponent<engine::RectTransform>();
        engine::GameObject& stripObject = Object("Strip", &root);
        strip = &stripObject.AddComponent<engine::RectTransform>();
        holder = &root.AddComponent<SwordSkinButtonsHolder>();
        holder->center = centreRect;
        holder->scrollPanel = *strip;
        // The first number is the scale at the centre, the second the scale far from it.
        holder->maxMinScale = {1.2f, 0.8f};
        // The order fixes the indexes the tests use: 0 standard katana, 1 light saber, 2 cyber
        // katana, 3 custom katana.
        const SwordSkin skins[] = {SwordSkin::StandardKatana, SwordSkin::LightSaber, SwordSkin::CyberKatana,
                                   SwordSkin::CustomKatana};
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& object = Object("Skin", &stripObject);
            auto& rect = object.AddComponent<engine::RectTransform>();
            // With button i at 200 × i on the strip, a strip position of -200 × i brings it to the
            // centre, so button 2 is centred at -400.
            rect.anchoredPosition = {200.0f * float(i), 0};
            object.AddComponent<engine::Image>();
            auto& button = object.AddComponent<SwordSkinButton>();
            button.swordSkin = skins[i];
            button.rectTransform = rect;
            button.button = object.AddComponent<engine::Button>();
            button.equipBlock = Object("Equip", &object);
            engine::GameObject& lock = Object("Lock", &object);
            lock.SetActive(false);
            button.lockBlock = lock;
            button.lockText = Object("LockText", &lock).AddComponent<engine::Text>();
            engine::GameObject& test = Object("Test", &object);
            // The lock and test blocks start off, so a test that finds one active knows that the
            // button's own code switched it on.
            test.SetActive(false);
            button.testBlock = test;
            holder->buttons.emplace_back(button);
            buttons.push_back(&button);
        }
        root.SetActive(true);
        world->StepFrames(1);
    }
    // The tint of the button's image is the only mark read here: pure white means selected, and
    // another colour means not.
    static bool Selected(const SwordSkinButton& button) {
        return button.gameObject().GetComponent<engine::Image>()->color == engine::colors::white;
    }
};

}  // namespace

TEST_F(SkinShop, ASkinUnlockedByAWinIsEquippedAndATapStoresIt) {
    save->SetInt(GameConstants::PrefsCurrentUILevel, 2);
    Run(kNow);
    progress->TryUnlockNextSkin();  // the win of level 2 reaches the saber's level 3
    ASSERT_TRUE(PlayerProgress::IsSkinUnlocked(SwordSkin::LightSaber));
    EXPECT_EQ(save->GetInt(GameConstants::PrefsLastSelectedSkin), int(SwordSkin::LightSaber))
        << "in use at once";

    MakeCarousel();
    // The first entry is checked, not the last, so showing another skin at the start and
    // correcting it afterwards would fail.
    EXPECT_EQ(announced.front(), SwordSkin::LightSaber) << "the carousel shows the stored skin";
    EXPECT_TRUE(Selected(*buttons[1]));
    EXPECT_FALSE(Selected(*buttons[0]));
    EXPECT_EQ(holder->nearestButtonIndex, 1);
    EXPECT_TRUE(buttons[1]->equipBlock->activeSelf());
    // The next skin to unlock offers a try; the crafted sword's button waits for a crafted sword.
    EXPECT_TRUE(buttons[2]->IsLocked);
    EXPECT_TRUE(buttons[2]->testBlock->activeSelf());
    EXPECT_EQ(buttons[2]->lockText->text, "Unlocks at level 6");
    EXPECT_FALSE(buttons[3]->gameObject().activeSelf());

    // No frame is stepped between this click and the checks: storing, announcing and recolouring
    // must all happen within the click itself.
    buttons[0]->button->Click();
    EXPECT_EQ(save->GetInt(GameConstants::PrefsLastSelectedSkin), int(SwordSkin::StandardKatana));
    EXPECT_EQ(announced.back(), SwordSkin::StandardKatana);
    EXPECT_TRUE(Selected(*buttons[0]));
    EXPECT_FALSE(Selected(*buttons[1]));
}

TEST_F(SkinShop, ATriedSkinIsShownForTheLevelButNotStored) {
    save->SetInt(GameConstants::PrefsCurrentUILevel, 2);
    Run(kNow);
    MakeCarousel();
    // Button 1 only offers a try while its skin is the next one to unlock, so this has to hold
    // before the tap means anything.
    ASSERT_EQ(PlayerProgress::NextSkinToUnlock(), SwordSkin::LightSaber);
    buttons[1]->button->Click();
    EXPECT_FALSE(buttons[1]->IsLocked) << "cleared at the tap, whatever the ad does";
    // The ad takes time to finish, so the world is stepped until the skin is announced. The last
    // entry is read because the carousel has already announced a skin on starting.
    ASSERT_TRUE(StepUntil([&] { return announced.back() == SwordSkin::LightSaber; })) << "the ad never paid";
    // A try goes out through the hub only. The stored choice stays as it was, which is what
    // separates it from tapping an unlocked skin.
    EXPECT_EQ(save->GetInt(GameConstants::PrefsLastSelectedSkin, 0), int(SwordSkin::StandardKatana));
    EXPECT_FALSE(buttons[1]->testBlock->activeSelf());
}

TEST_F(SkinShop, TheCarouselHidesOnLevelOneAndWhenTheLevelStarts) {
    // No level has been stored yet, and that counts as level 1.
    Run(kNow);
    MakeCarousel();
    EXPECT_FALSE(holder->gameObject().activeSelf()) << "level 1";
    save->SetInt(GameConstants::PrefsCurrentUILevel, 2);
    Run(kNow);
    // A fresh carousel is built because the first one has already hidden itself; `holder` now
    // points to the new one.
    MakeCarousel();
    ASSERT_TRUE(holder->gameObject().activeSelf());
    hub->OnStartGame();
    EXPECT_FALSE(holder->gameObject().activeSelf());
}

TEST_F(SkinShop, ButtonsGrowNearTheCentreAndTheStripSnapsToTheNearest) {
    // The three checks fix both ends and the middle: 0 px gives 1.2 and 80 px gives 1.0. A
    // straight line through those two would give 0.2 at 400 px, so the last check proves that the
    // scale stops falling at the minimum of 0.8.
    EXPECT_FLOAT_EQ(SwordSkinButtonsHolder::ScaleAt(80, {1.2f, 0.8f}), 1.0f) << "halfway";
    EXPECT_FLOAT_EQ(SwordSkinButtonsHolder::ScaleAt(0, {1.2f, 0.8f}), 1.2f);
    EXPECT_FLOAT_EQ(SwordSkinButtonsHolder::ScaleAt(400, {1.2f, 0.8f}), 0.8f);

    save->SetInt(GameConstants::PrefsCurrentUILevel, 2);
    // Without this flag the fourth button stays hidden, as the first test shows. Here it is wanted
    // as one more candidate to the right of the expected one.
    save->SetInt(GameConstants::PrefsSwordCraftedAtLeastOnce, 1);
    Run(kNow);
    MakeCarousel();
    ASSERT_TRUE(buttons[3]->gameObject().activeSelf()) << "a sword was crafted";
    holder->StartDrag();
    // At -330 the four buttons lie at -330, -130, 70 and 270 px from the centre, so button 2 is
    // nearest and the snap has to travel on to -400. The strip is moved directly, between
    // StartDrag and StopDrag, and one frame runs at the new place before the release.
    strip->anchoredPosition.x = -330;  // dragged most of the way to the third button
    world->StepFrames(1);
    holder->StopDrag();
    world->StepSeconds(2);
    EXPECT_EQ(holder->nearestButtonIndex, 2);
    EXPECT_NEAR(strip->anchoredPosition.x, -400, 1) << "snapped onto the third button";
    // The highlight follows the nearest button even though this skin unlocks at level 6 and the
    // stored level is 2.
    EXPECT_TRUE(Selected(*buttons[2]));
    EXPECT_NEAR(buttons[2]->gameObject().transform().localScale().x, 1.2f, 0.01f);
    // After the snap button 1 is 200 px from the centre, far enough to be at the minimum scale.
    EXPECT_NEAR(buttons[1]->gameObject().transform().localScale().x, 0.8f, 0.01f);
}

TEST(EffectOffer, ComesFromLevelThreeOnButNeverOnMultiplesOfFour) {
    for (int level : {3, 5, 6, 7, 9, 10, 11, 13}) EXPECT_TRUE(SwordEffectPanel::OffersOn(level)) << level;
    for (int level : {1, 2, 4, 8, 12, 16}) EXPECT_FALSE(SwordEffectPanel::OffersOn(level)) << level;
    EXPECT_TRUE(SwordEffectPanel::IsMemberOfProgression(5, 0, 5));
    EXPECT_FALSE(SwordEffectPanel::IsMemberOfProgression(4, 4, 0)) << "b = -1";
    EXPECT_FALSE(SwordEffectPanel::IsMemberOfProgression(4, 4, -4));
    // With four icons, one step from index 3 gives (3 + 1) mod 4 = 0, not an index past the end.
    EXPECT_EQ(SwordEffectPanel::RouletteLanding(3, 1, 4), 0) << "the first step from the last icon wraps";
}

TEST_F(SkinShop, TheRoulettePausesTheGameAndGrantsTheIconItStopsOn) {
    // Level 3 is the first on which the effect panel makes its offer; on level 1 or 2 the
    // container would stay closed.
    save->SetInt(GameConstants::PrefsCurrentUILevel, 3);
    Run(kNow);
    engine::GameObject& root = Object("Effects");
    root.SetActive(false);
    engine::GameObject& container = Object("Container", &root);
    container.SetActive(false);
    auto& panel = root.AddComponent<SwordEffectPanel>();
    panel.container = container;
    panel.rewardedPanel = MakeCountdown(container);
    panel.rewardedPanel->gameObject().SetActive(true);
    for (int i = 0; i < 4; ++i)
        panel.effectbuttons.emplace_back(Object("Icon", &container).AddComponent<engine::Image>());
    root.SetActive(true);
    std::vector<int> granted;
    // `granted` is declared before the subscription that writes to it, so the subscription is
    // destroyed first and never outlives the list.
    engine::Subscription onGrant = hub->OnSuperpowerAdded.Add([&](int id) { granted.push_back(id); });

    hub->OnStartGame();
    ASSERT_TRUE(container.activeSelf());
    EXPECT_TRUE(hub->IsGamePaused);
    // The draws the roulette will make: a start icon, then 6 to 11 steps.
    Random::InitState(77);
    // The test predicts the result by making the roulette's own draws, in the same order, from the
    // same seed. If the roulette drew in another order or drew once more in between, this
    // prediction would have to change with it.
    const int start = Random::Range(0, 4);
    // The upper bound of the integer range is exclusive, hence the + 1 that lets kMaxSteps itself
    // be drawn.
    const int steps = Random::Range(SwordEffectPanel::kMinSteps, SwordEffectPanel::kMaxSteps + 1);
    // Seeding again rewinds the generator, so the click below draws the same two numbers. Nothing
    // that uses Random may be put between here and the click.
    Random::InitState(77);
    panel.rewardedPanel->getRewardButton->Click();
    ASSERT_TRUE(StepUntil([&] { return !granted.empty(); })) << "no effect granted";
    EXPECT_EQ(granted.front(), SwordEffectPanel::RouletteLanding(start, steps, 4));
    EXPECT_EQ(panel.effectbuttons[std::size_t(granted.front())]->color, panel.selectedColor);
    EXPECT_TRUE(hub->IsGamePaused) << "the pick stays a second";
    ASSERT_TRUE(StepUntil([&] { return !container.activeSelf(); }, 2));
    EXPECT_FALSE(hub->IsGamePaused);
    // Counted only after the panel has closed, so a second grant made while the pick was on
    // display would be caught.
    EXPECT_EQ(granted.size(), 1u);
}

TEST(BonusOffers, ThePanelComesOnLevelsThreeSevenElevenOnceEachTheBannerFromThree) {
    struct Case {
        int level, lastAnswered;
        bool offered;
    };
    // Levels 3, 7 and 11 are four apart. An answer given on level 3 does not block level 7, but
    // one given on level 7 does, so {7, 3} is offered and {7, 7} is not.
    for (auto [level, last, offered] :
         {Case{3, 0, true}, Case{7, 3, true}, Case{11, 7, true}, Case{7, 7, false}, Case{2, 0, false},
          Case{4, 0, false}, Case{5, 0, false}, Case{1, 0, false}})
        EXPECT_EQ(BonusLevelPanel::OffersOn(level, last), offered) << "level " << level << " last " << last;
    // The arguments are the level, whether it is a bonus level, and whether an ad is ready.
    EXPECT_FALSE(BonusLevelBanner::ShowsOn(2, false, true));
    EXPECT_TRUE(BonusLevelBanner::ShowsOn(3, false, true));
    EXPECT_FALSE(BonusLevelBanner::ShowsOn(5, true, true)) << "not on a bonus level";
    EXPECT_FALSE(BonusLevelBanner::ShowsOn(5, false, false)) << "no ad ready";
}

TEST_F(SkinShop, TurningTheBonusOfferDownKeepsItAwayForTheRestOfThatLevel) {
    save->SetInt(GameConstants::PrefsCurrentUILevel, 7);
    // Both rounds share one store: the first turns the offer down, and the second builds the level
    // again and must find that answer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Run(kNow);
        engine::GameObject& root = Object("Bonus");
        root.SetActive(false);
        engine::GameObject& container = Object("Container", &root);
        container.SetActive(false);
        auto& panel = root.AddComponent<BonusLevelPanel>();
        panel.container = container;
        panel.rewardedPanel = MakeCountdown(container);
        panel.levelImage = Object("Picture", &container).AddComponent<engine::Image>();
        root.SetActive(true);
        world->StepFrames(2);
        // The second round ends here, since the steps below need an open panel.
        if (attempt == 1) {
            EXPECT_FALSE(container.activeSelf()) << "the restart of level 7";
            break;
        }
        ASSERT_TRUE(container.activeSelf());
        // The refusing button is not there at once, so the world is stepped until it can be seen.
        ASSERT_TRUE(
            StepUntil([&] { return panel.rewardedPanel->noThanksButton->gameObject().activeInHierarchy(); }));
        panel.rewardedPanel->noThanksButton->Click();
        EXPECT_FALSE(container.activeSelf());
        // This is the value the offer rule takes as the last answered level: with 7 stored, level
        // 7 is refused and level 11 is still offered.
        EXPECT_EQ(save->GetInt(GameConstants::PrefsLastLevelShowedBonusLevelPanel), 7);
    }
}
