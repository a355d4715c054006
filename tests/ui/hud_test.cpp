// The heads-up display: the rolling coin count, the level bar, the global bar
// of the group of four levels, the next-skin bar, the shuriken skill with its
// uses and its rewarded refill, and the blinking image.

#include <gtest/gtest.h>

#include <vector>

#include "common/heap_calls.h"
#include "flow/control_point.h"
#include "flow/level_manager.h"
#include "hud_world.h"
#include "progression/game_constants.h"
#include "ui/blink_image.h"
#include "ui/global_level_progress_bar.h"
#include "ui/level_progress_bar.h"
#include "ui/money_viewer.h"
#include "ui/next_gun_progress_bar.h"
#include "ui/shuriken_skill_button.h"

using namespace game;
using game::testing::HudWorld;

namespace {

// The displays are built by hand in a small world, driven by stored preferences, hub events and
// stepped time, and read back through their text, fill amount, alpha or visibility. Starting
// values go into the store before the display is set up, because the displays read them at that
// point. The global bar's table test makes its own HudWorld for each case, so nothing stored by
// one case reaches the next. The money and blink tests also count heap calls while frames run,
// which holds both animations to no allocation at all.
struct Hud : ::testing::Test, HudWorld {};

TEST_F(Hud, TheBalanceRollsFromTheShownNumberToTheNewOneInHalfASecondWithoutAllocating) {
    save->SetInt(GameConstants::PrefsMoney, 120);
    MakeLevel();
    engine::Text& text = MakeText("Money");
    engine::GameObject& object = Object("MoneyViewer");
    object.SetActive(false);
    object.AddComponent<MoneyViewer>().moneyText = text;
    object.SetActive(true);
    EXPECT_EQ(text.text, "120");
    world->StepSeconds(0.7);  // the roll a tenth of a second after creation has come and gone
    EXPECT_EQ(text.text, "120");

    std::vector<int> shown;
    // Room is reserved up front so that the test's own push_back calls allocate nothing inside the
    // counted section: one sample here plus 36 in the loop is 37, below 64.
    shown.reserve(64);
    // The roll's routine starts with the change (its frame recycled, except under the address
    // sanitizer); the frames that roll the number are counted.
    PlayerWallet::IncreaseMoney(80);
    // Sampled before any frame is stepped. The check that this first number is above 120 means the
    // roll already moves within the IncreaseMoney call.
    shown.push_back(std::stoi(text.text));
    const long heapCalls = engine::testing::HeapCallsDuring([&] {
        for (int frame = 0; frame < 36; ++frame) {  // 0.6 s
            world->Step();
            shown.push_back(std::stoi(text.text));
        }
    });
    EXPECT_EQ(heapCalls, 0);
    EXPECT_GT(shown.front(), 120);
    // Index 0 was taken before the first frame, so index n is the number after n frames. At 60
    // frames a second, index 10 is a sixth of a second and index 31 is one frame past the half
    // second.
    EXPECT_LT(shown[10], 200) << "still rolling after a sixth of a second";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown[31], 200) << "there within half a second";
    EXPECT_EQ(shown.back(), 200);
}

TEST_F(Hud, TheLevelBarShowsTheLevelAndCountsDefeatsWhileOnScreen) {
    save->SetInt(GameConstants::PrefsCurrentUILevel, 7);
    MakeLevel();
    engine::GameObject& object = Object("LevelBar");
    object.SetActive(false);
    LevelProgressBar& bar = object.AddComponent<LevelProgressBar>();
    bar.levelNumber = MakeText("Number", &object);
    bar.progressBarImage = MakeImage("Fill", &object);
    // The counter is static and outlives any one bar, so a new bar has to zero it when it is
    // activated.
    LevelProgressBar::defeatedEnemiesCount = 5;  // left over from the level before
    object.SetActive(true);
    EXPECT_EQ(LevelProgressBar::defeatedEnemiesCount, 0);
    EXPECT_EQ(bar.levelNumber->text, "7");
    bar.InitializeProgress(3);
    hub->OnEnemyDefeated.Raise();
    EXPECT_FLOAT_EQ(bar.progressBarImage->fillAmount(), 1.f / 3);
    object.SetActive(false);
    hub->OnEnemyDefeated.Raise();
    EXPECT_EQ(LevelProgressBar::defeatedEnemiesCount, 1) << "a hidden bar does not count";
    // Showing the bar again keeps the count: 1 from before plus the 2 defeats below makes 3 of 3.
    // If this activation zeroed the counter as the first one did, the bar would stop at 2 and not
    // be finished.
    object.SetActive(true);
    hub->OnEnemyDefeated.Raise();
    hub->OnEnemyDefeated.Raise();
    EXPECT_TRUE(bar.Finished());
    EXPECT_EQ(bar.progressBarImage->fillAmount(), 1);
}

// Plain pointers to objects that belong to the HudWorld given to MakeGlobalBar, valid while that
// world lives. Both lists are in block order, so index i is the same block in each.
struct GlobalBar {
    GlobalLevelProgressBar* bar;
    std::vector<engine::Text*> texts;
    std::vector<engine::Image*> bosses;
};

GlobalBar MakeGlobalBar(HudWorld& hud, std::vector<PlayableLevel> levels) {
    engine::GameObject& sequence = hud.Object("LevelSequence");
    sequence.SetActive(false);  // only its list is asked for
    LevelManager& manager = sequence.AddComponent<LevelManager>();
    manager.playableLevels = std::move(levels);
    GlobalBar made{};
    engine::GameObject& object = hud.Object("GlobalBar");
    made.bar = &object.AddComponent<GlobalLevelProgressBar>();
    made.bar->progressBarImage = hud.MakeImage("Fill", &object);
    made.bar->levelManager = manager;
    for (int i = 0; i < GlobalLevelProgressBar::kGroupSize; ++i) {
        engine::GameObject& block = hud.Object("Block", &object);
        engine::Text& text = hud.MakeText("Level", &block);
        engine::Image& boss = hud.MakeImage("Boss", &block);
        // The boss icons start hidden, so one that is visible later was switched on by the bar.
        boss.gameObject().SetActive(false);
        made.bar->progressBlocks.push_back({text, boss});
        made.texts.push_back(&text);
        made.bosses.push_back(&boss);
    }
    // The bar's object is active from the start and gets its references after the component is
    // added; this frame lets it set itself up with them before a test reads it.
    hud.world->StepFrames(1);
    return made;
}

const std::vector<PlayableLevel> kFourLevels = {{"Level1"}, {"Level2"}, {"Level3"}, {"Level4"}};

TEST(GlobalLevelBar, StandsAtItsLevelsSegmentAndMovesToItsMiddleWhenPlayStarts) {
    struct GroupCase {
        int uiLevel;
        int storedFirstLevel;  // -1: nothing stored
        int firstLevel;        // stored once the bar is made
        float start, middle;
        std::vector<std::string> labels;
    };
    const std::vector<std::string> firstGroup = {"1", "2", "3", "4"}, secondGroup = {"5", "6", "7", "8"};
    // In the row {5, 0, 4}, level 5 counted from the stored 0 is k = 4, past a group of four, so
    // the bar stores 4 as the new first level and starts again at k = 0 with 0.15. Level 4 is k =
    // 3 and already full, so starting play does not move it. Level 10 with 4 stored is k = 5:
    // outside the group, the first level stays as it was and the fill is 0.
    for (const GroupCase& group : {GroupCase{1, -1, 0, 0.15f, 0.22f, firstGroup},
                                   {3, 0, 0, 0.71f, 0.78f, firstGroup},
                                   {4, 0, 0, 1.0f, 1.0f, firstGroup},
                                   {5, 0, 4, 0.15f, 0.22f, secondGroup},
                                   {6, 4, 4, 0.43f, 0.5f, secondGroup},
                                   {10, 4, 4, 0.f, 0.f, secondGroup}}) {
        HudWorld hud;
        hud.save->SetInt(GameConstants::PrefsCurrentUILevel, group.uiLevel);
        if (group.storedFirstLevel >= 0)
            hud.save->SetInt(GameConstants::PrefsGlobalProgressFirstLevel, group.storedFirstLevel);
        hud.MakeLevel();
        GlobalBar global = MakeGlobalBar(hud, kFourLevels);
        // The zero-based place of the level in its group: UI level 6 with first level 4 gives 6 -
        // 1 - 4 = 1, the second segment.
        const int k = group.uiLevel - 1 - group.firstLevel;
        // Reading with a default of -1 tells a missing key from a stored 0. In the first row
        // nothing is stored and the group does not move, so the key must still be missing
        // afterwards.
        EXPECT_EQ(hud.save->GetInt(GameConstants::PrefsGlobalProgressFirstLevel, -1),
                  group.storedFirstLevel < 0 && group.firstLevel == 0 ? -1 : group.firstLevel)
            << "UI level " << group.uiLevel;
        EXPECT_FLOAT_EQ(global.bar->progressBarImage->fillAmount(), group.start) << "k = " << k;
        std::vector<std::string> labels;
        for (engine::Text* text : global.texts) labels.push_back(text->text);
        EXPECT_EQ(labels, group.labels) << "k = " << k;
        hud.hub->OnStartGame.Raise();
        EXPECT_FLOAT_EQ(global.bar->progressBarImage->fillAmount(), group.middle) << "k = " << k;
    }
}

TEST_F(Hud, TheGlobalBarMarksABossLevelInPlaceOfItsNumber) {
    MakeLevel();
    // The entries differ in nothing but their names, so the name is what marks the boss level. The
    // list is one shorter than the group: the fourth block has no level behind it and must still
    // show its number.
    GlobalBar global = MakeGlobalBar(*this, {{"Level1"}, {"RobotBossLevel"}, {"Level3"}});
    EXPECT_TRUE(global.bosses[1]->gameObject().activeSelf());
    EXPECT_FALSE(global.texts[1]->gameObject().activeSelf());
    for (std::size_t i : {0u, 2u, 3u}) {
        EXPECT_FALSE(global.bosses[i]->gameObject().activeSelf()) << "block " << i;
        EXPECT_EQ(global.texts[i]->text, std::to_string(i + 1));
    }
}

TEST_F(Hud, TheNextSkinBarCountsLevelsFromThePreviousSkinAndIsHiddenWhenAllAreOwned) {
    MakeLevel();
    engine::GameObject& object = Object("NextSkin");
    NextGunProgressBar& bar = object.AddComponent<NextGunProgressBar>();
    bar.progressBarImage = MakeImage("Fill", &object);
    bar.nextGunIcon = MakeImage("Icon", &object);
    // The skin at 3 levels comes after one at 1, so the bar spans 3 - 1 = 2 levels, and a progress
    // of 1 fills half of it.
    save->SetInt(GameConstants::PrefsNextSkinProgress, 1);
    bar.Initialize();
    EXPECT_EQ(bar.levelsCountToGetNextSkin, 2) << "LightSaber at 3 levels after StandardKatana at 1";
    EXPECT_FLOAT_EQ(bar.progressBarImage->fillAmount(), 0.5f);

    progress->UnlockSkin(SwordSkin::LightSaber);  // a win that unlocked it: progress back to 0
    bar.UpdateProgress();
    // The two waits lie on either side of the one-second delay: at 0.9 s the old value 1 still
    // stands, at 1.1 s the bar is at its full 2, although the stored progress went back to 0.
    world->StepSeconds(0.9);
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 1) << "the bar moves a second after the win";
    world->StepSeconds(0.2);
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 2) << "a skin just won shows the bar full";

    // With this skin owned too there is no next one to count towards, and Initialize hides the
    // whole object.
    progress->UnlockSkin(SwordSkin::CyberKatana);
    bar.Initialize();
    EXPECT_FALSE(object.activeSelf());
}

/// The skill button over a waypoint of `enemies`; uses as stored before it starts.
struct SkillButton {
    ShurikenSkillButton* skill;
    engine::Button* button;
    engine::GameObject* rewarded;
    engine::Text* counter;
    ControlPoint* point;
    std::vector<std::vector<glm::vec3>> volleys;
    // Holds the subscription that fills volleys, so it has to live as long as volleys are to be
    // recorded.
    engine::Subscription onVolley;
};

// The caller passes the struct in because the volley callback keeps a reference to it: made must
// stay at the same address, and must not be copied elsewhere, while the subscription lives. Store
// the number of uses before this call, since the frame stepped here starts the button. The point
// is raised after that frame, and its enemy list is what the skill aims at.
void MakeSkillButton(HudWorld& hud, SkillButton& made, const std::vector<Enemy*>& enemies) {
    engine::GameObject& object = hud.Object("ShurikenSkill");
    made.button = &object.AddComponent<engine::Button>();
    made.counter = &hud.MakeText("Uses", &object);
    made.rewarded = &hud.Object("Rewarded", &object);
    made.skill = &object.AddComponent<ShurikenSkillButton>();
    made.skill->shurikenBtn = *made.button;
    made.skill->usesCounterText = *made.counter;
    made.skill->rewardedImage = *made.rewarded;
    engine::GameObject& waypoint = hud.Object("Point");
    waypoint.SetActive(false);  // only its enemy list is read
    made.point = &waypoint.AddComponent<ControlPoint>();
    for (Enemy* enemy : enemies) made.point->AllEnemies.emplace_back(enemy);
    made.onVolley = hud.hub->OnShurikenSkill.Add(
        [&made](const std::vector<glm::vec3>& targets) { made.volleys.push_back(targets); });
    hud.world->StepFrames(1);
    hud.hub->OnPointStarted.Raise(*made.point);
}

TEST_F(Hud, TheSkillThrowsAtTheLivingEnemiesAndSpendsNothingWhenAllAreDead) {
    Enemy& first = AddEnemy(10, {1, 0, 10});
    Enemy& second = AddEnemy(10, {-2, 0, 12});
    MakeLevel();
    SkillButton made;
    MakeSkillButton(*this, made, {&first, &second});
    EXPECT_EQ(made.skill->SkillUsesLeft(), 3) << "three uses when none are stored";
    EXPECT_EQ(made.counter->text, "3");
    // Far more than the 10 health the enemy was given, so one hit kills it.
    first.EnemyHealth()->TakeDamage(1000);
    made.button->OnPointerClick();
    ASSERT_EQ(made.volleys.size(), 1u);
    ASSERT_EQ(made.volleys[0].size(), 1u) << "only the living one is a target";
    const glm::vec3 target = made.volleys[0][0];
    EXPECT_FLOAT_EQ(target.x, -2);
    // The enemy stands at y = 0 with its body's centre at 0.9; one unit more gives 1.9.
    EXPECT_FLOAT_EQ(target.y, 1.9f) << "the body's centre raised by one unit";
    EXPECT_FLOAT_EQ(target.z, 12);
    EXPECT_EQ(made.skill->SkillUsesLeft(), 2);
    // The default of -1 cannot pass for a real count, so the check also proves that the key was
    // written.
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentShurikenUses, -1), 2);
    EXPECT_EQ(made.counter->text, "2");

    second.EnemyHealth()->TakeDamage(1000);
    made.button->OnPointerClick();
    EXPECT_EQ(made.volleys.size(), 1u);
    EXPECT_EQ(made.skill->SkillUsesLeft(), 2) << "no living enemy: no use spent";
}

TEST_F(Hud, OnABonusLevelTheSkillButtonIsHiddenAtOnce) {
    MakeLevel(true);
    SkillButton made;
    MakeSkillButton(*this, made, {});
    EXPECT_FALSE(made.button->gameObject().activeSelf());
}

TEST_F(Hud, TheLastUseTurnsTheButtonIntoARewardedRefill) {
    save->SetInt(GameConstants::PrefsCurrentShurikenUses, 1);
    Enemy& enemy = AddEnemy(10);
    MakeLevel();
    SkillButton made;
    MakeSkillButton(*this, made, {&enemy});
    made.button->OnPointerClick();
    EXPECT_EQ(made.skill->SkillUsesLeft(), 0);
    EXPECT_TRUE(made.rewarded->activeSelf());
    EXPECT_FALSE(made.counter->gameObject().activeSelf());
    EXPECT_TRUE(made.button->interactable) << "a rewarded ad is loaded";

    made.button->OnPointerClick();  // watched to the end by the network's default viewer
    EXPECT_EQ(made.volleys.size(), 1u) << "no uses: the press asks for the ad, it throws nothing";
    // The refill comes with the ad's reward, not with the press, so time has to pass before the
    // uses are back at 3.
    world->StepSeconds(1.0);
    EXPECT_EQ(made.skill->SkillUsesLeft(), 3);
    EXPECT_EQ(save->GetInt(GameConstants::PrefsCurrentShurikenUses, -1), 3);
    EXPECT_FALSE(made.rewarded->activeSelf());
    EXPECT_EQ(made.counter->text, "3");
}

TEST_F(Hud, WithoutALoadedAdTheSpentButtonWaitsAndWakesWithinASecondOfTheLoad) {
    save->SetInt(GameConstants::PrefsCurrentShurikenUses, 0);
    // Set before the level is made, so that the first ad requests already go unfilled and the
    // button starts with nothing loaded.
    Network().SetFillRate(0);
    MakeLevel();
    SkillButton made;
    MakeSkillButton(*this, made, {});
    EXPECT_FALSE(made.button->interactable);
    Network().SetFillRate(1);  // the manager's next retry fills
    double loadedAt = -1;
    // The ten-second bound turns an ad that never loads into a failed assertion instead of an
    // endless loop.
    while (world->time().unscaledTime() < 10) {
        world->Step();
        // The load is noted before the button is checked. In the other order, a button waking in
        // the very frame of the load would end the loop with loadedAt still at -1.
        if (loadedAt < 0 && ads->IsRewardedReady()) loadedAt = world->time().unscaledTime();
        if (made.button->interactable) break;
    }
    ASSERT_GE(loadedAt, 0) << "the ad never loaded";
    EXPECT_TRUE(made.button->interactable);
    // One second for the button's next look at the ad, plus a little over one frame of 1/60 s.
    EXPECT_LE(world->time().unscaledTime() - loadedAt, 1.02);
}

TEST_F(Hud, TheBlinkingImageFadesOutAndInEveryPeriod) {
    MakeLevel();
    engine::Image& image = MakeImage("Badge");
    engine::GameObject& object = Object("Blink");
    object.SetActive(false);
    BlinkImage& blink = object.AddComponent<BlinkImage>();
    blink.image = image;
    blink.blinkPeriod = 0.5f;
    object.SetActive(true);
    // A fade lasts half the period, 0.25 s. Counting therefore starts while the alpha is rising,
    // and each zero counted below ends a complete fade out.
    world->StepSeconds(0.3);  // one fade out and the start of the fade in
    int outs = 0;
    float last = image.alpha();
    bool falling = false;
    const long heapCalls = engine::testing::HeapCallsDuring([&] {
        for (int frame = 0; frame < 60; ++frame) {  // one second: two periods
            world->Step();
            const float alpha = image.alpha();
            if (alpha < last) falling = true;
            // A zero counts only after a fall, and the flag is cleared at once, so an alpha that
            // rests at 0 for several frames is counted a single time.
            if (falling && alpha == 0) ++outs, falling = false;
            last = alpha;
        }
    });
    EXPECT_EQ(outs, 2);
    EXPECT_EQ(heapCalls, 0);
    object.SetActive(false);
    // The remaining fade can last 0.25 s at most, so after 0.3 s the alpha read below is a settled
    // value.
    world->StepSeconds(0.3);  // the fade under way runs out
    const float stopped = image.alpha();
    world->StepSeconds(0.5);
    EXPECT_EQ(image.alpha(), stopped) << "a hidden blink starts no further fade";
}

}  // namespace
