// The combo counter: counted hits, the two-second silence, the cap, damage,
// the phrase table and the pop of the labels; and the praise label.

#include "player/combo_multipler.h"

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "player/stimulation_text.h"
#include "player_world.h"

namespace game::testing {
namespace {

// Drives the combo counter and the praise label with game events and world time, and reads back
// their text, colour, size and visibility. Both fixtures add the component to an inactive object,
// fill in its fields, and only then activate it and step one frame, so that it starts with
// everything in place. Hits and damage are raised on the hub, while RunFor and RunUntil let the
// timers pass. The two components meet in the last test, where a combo phrase carries a praise
// word to the label.
constexpr int kFontSize = 40;
constexpr int kPop = 10;

struct ComboTest : PlayerWorld {
    engine::GameObject& root = world.CreateObject("Combo");
    engine::GameObject& container = world.CreateObject("Container", &root.transform());
    engine::Text& counter =
        world.CreateObject("Counter", &container.transform()).AddComponent<engine::Text>();
    engine::Text& phrase = world.CreateObject("Phrase", &container.transform()).AddComponent<engine::Text>();
    // A pointer and not a reference like the others, because the component is added in the
    // constructor body, after the root has been made inactive.
    ComboMultipler* combo = nullptr;

    ComboTest() {
        counter.fontSize = phrase.fontSize = kFontSize;
        root.SetActive(false);
        combo = &root.AddComponent<ComboMultipler>();
        combo->container = container;
        combo->comboCounterText = counter;
        combo->comboPhraseText = phrase;
        combo->maxMultiplier = 5;
        combo->additionalFontSize = kPop;
        combo->phrases = {
            {2, "NICE", {0, 1, 0, 1}}, {4, "GREAT", {1, 0, 0, 1}}, {4, "SHADOWED", {0, 0, 1, 1}}};
        root.SetActive(true);
        world.StepFrames(1);
    }
    // The tests read the labels right after this without stepping the world, so the counter has to
    // react while the event is being raised.
    void Hit() { hub.OnSwordHit.Raise({0, 1, 3}); }
};

TEST_F(ComboTest, TheCounterIsHiddenUntilTheFirstHitAndShowsTheCount) {
    EXPECT_FALSE(container.activeSelf());
    Hit();
    EXPECT_TRUE(container.activeSelf());
    EXPECT_EQ(counter.text, "x1");
    Hit();
    EXPECT_EQ(counter.text, "x2");
}

TEST_F(ComboTest, EachCountShowsItsPhraseOrKeepsThePreviousOne) {
    struct Case {
        int count;
        const char* text;
        engine::Color color;
    };
    // 1 matches nothing: the label keeps its start; 3 keeps "NICE"; of two entries for 4 the first wins.
    const Case cases[] = {{1, "", engine::colors::white},
                          {2, "NICE", {0, 1, 0, 1}},
                          {3, "NICE", {0, 1, 0, 1}},
                          {4, "GREAT", {1, 0, 0, 1}},
                          {5, "GREAT", {1, 0, 0, 1}}};
    // Each round adds one hit, so the rows have to be in counting order from 1, and a row that
    // keeps a phrase relies on the row before it.
    for (const Case& expected : cases) {
        Hit();
        EXPECT_EQ(combo->curMultiplier, expected.count);
        EXPECT_EQ(phrase.text, expected.text) << "at " << expected.count;
        EXPECT_EQ(phrase.color, expected.color) << "at " << expected.count;
    }
}

TEST_F(ComboTest, HitsUnderTwoSecondsApartKeepTheComboAndTwoSecondsOfSilenceEndIt) {
    Hit();
    RunFor(1.9);
    Hit();
    EXPECT_EQ(combo->curMultiplier, 2) << "1.9 s apart: still counting";
    // This is 1.9 + 1.98 = 3.88 s after the first hit, so a counter still showing proves that the
    // second hit started the wait anew. Another 0.04 s takes it just past 2 s.
    RunFor(1.98);
    EXPECT_TRUE(container.activeSelf());
    RunFor(0.04);
    EXPECT_FALSE(container.activeSelf()) << "2 s after the last hit";
    EXPECT_EQ(combo->curMultiplier, 0);
    EXPECT_EQ(counter.text, "x0");
    Hit();
    EXPECT_EQ(counter.text, "x1") << "counting starts over";
}

TEST_F(ComboTest, AtTheCapHitsChangeNothingAndTheCounterHidesTwoSecondsAfterTheCappingHit) {
    // Five hits without a step between them bring the count from 0 to the cap of 5 at a single
    // moment, which is the one the timer runs from.
    for (int i = 0; i < 5; ++i) Hit();
    const double capped = Now();
    RunFor(1.0);
    Hit();
    EXPECT_EQ(combo->curMultiplier, 5);
    EXPECT_EQ(counter.text, "x5");
    // Runs to an absolute time, so the hit comes 0.02 s before the timer is due. If that hit
    // started the wait anew, the counter would still show at the check at 2.02 s.
    RunUntil(capped + 1.98);
    Hit();
    EXPECT_TRUE(container.activeSelf());
    RunUntil(capped + 2.02);
    EXPECT_FALSE(container.activeSelf()) << "hits at the cap do not hold the timer back";
    EXPECT_EQ(combo->curMultiplier, 0);
}

TEST_F(ComboTest, DamageShowsX0AndTheRunningTimerStillHidesTheCounter) {
    Hit();
    Hit();
    RunFor(1.0);
    hub.OnPlayerDamaged.Raise(0.5f);
    EXPECT_EQ(counter.text, "x0");
    EXPECT_TRUE(container.activeSelf()) << "damage does not hide it";
    // Together with the second before the damage this is 2.02 s after the last hit, so the damage
    // neither stopped the timer nor started it anew.
    RunFor(1.02);
    EXPECT_FALSE(container.activeSelf());
}

TEST_F(ComboTest, PopsAddUpAndAllUndoThemselvesEvenWhenCutShort) {
    Hit();
    EXPECT_EQ(counter.fontSize, kFontSize + kPop);
    EXPECT_EQ(phrase.fontSize, kFontSize + kPop);
    // One frame is too short for the first pop to end, so the second hit adds to it: 40 + 10 + 10
    // = 60.
    world.StepFrames(1);
    Hit();
    EXPECT_EQ(counter.fontSize, kFontSize + 2 * kPop) << "overlapping pops add up";
    RunFor(0.1);
    // Each pop has to take back just what it added. If the second one put back the size it found,
    // the label could be left at 50.
    EXPECT_EQ(counter.fontSize, kFontSize);
    EXPECT_EQ(phrase.fontSize, kFontSize);

    Hit();
    Hit();
    root.SetActive(false);  // the pops' routines stop with the counter
    // No time has passed since the two hits, so the sizes are put back by the deactivation itself
    // and not by a pop running out.
    EXPECT_EQ(counter.fontSize, kFontSize);
    EXPECT_EQ(phrase.fontSize, kFontSize);
}

TEST_F(ComboTest, TheGamesStartEmptiesTheLabelsAndTheWinHidesTheCounter) {
    Hit();
    Hit();
    hub.OnStartGame.Raise();
    EXPECT_EQ(counter.text, "");
    EXPECT_EQ(phrase.text, "");
    // Nothing is stepped after the hits, so it is the win and not the two-second timer that hides
    // the counter.
    hub.OnWinLevel.Raise();
    EXPECT_FALSE(container.activeSelf());
}

// Builds one layer with Idle and three praise states, each with a transition back to Idle at its
// exit time. The lengths matter to the tests: InsaneShake lasts 1 s, and the fade is checked
// against that.
std::shared_ptr<engine::AnimatorController> PraiseController() {
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimatorLayer layer;
    layer.states = {{"Idle", 1, true, 1, {}, {}}};
    for (auto [name, length] : {std::pair{"GoodPop", 0.5f}, {"PerfectPop", 0.5f}, {"InsaneShake", 1.0f}}) {
        engine::AnimatorTransition back;
        back.destination = "Idle";
        back.hasExitTime = true;
        layer.states.push_back({name, length, false, 1, {back}, {}});
    }
    controller->layers = {layer};
    return controller;
}

struct PraiseTest : PlayerWorld {
    engine::GameObject& label = world.CreateObject("Praise");
    engine::Text& text = label.AddComponent<engine::Text>();
    engine::Animator& animator = label.AddComponent<engine::Animator>(PraiseController());
    StimulationText* praise = nullptr;

    PraiseTest() {
        label.SetActive(false);
        praise = &label.AddComponent<StimulationText>();
        // These names link the words to the controller and have to match its state names exactly.
        praise->animations.GoodAnimStateClip = "GoodPop";
        praise->animations.PerfectAnimStateClip = "PerfectPop";
        praise->animations.InsaneAnimStateClip = "InsaneShake";
        label.SetActive(true);
        world.StepFrames(1);
    }
    bool Plays(const char* state) const { return animator.GetCurrentAnimatorStateInfo(0).IsName(state); }
};

TEST_F(PraiseTest, EachWordShowsItsNameAndPlaysItsStateAndNonePlaysNothing) {
    struct Case {
        StimulType type;
        const char* shown;
        const char* state;
    };
    // The order of the rows matters. None changes the text but plays nothing, so the animator is
    // expected to be still in PerfectPop from the row before.
    for (auto [type, shown, state] : {Case{StimulType::Good, "Good", "GoodPop"},
                                      {StimulType::Perfect, "Perfect", "PerfectPop"},
                                      {StimulType::None, "None", "PerfectPop"}}) {
        praise->SetTextAndPlay(type);
        EXPECT_EQ(text.text, shown);
        EXPECT_TRUE(Plays(state)) << shown;
        world.StepFrames(1);
    }
    // None has no entry in the table of states, which fits its playing nothing.
    EXPECT_EQ(praise->animations.stateDictionary.count(StimulType::None), 0u);
}

TEST_F(PraiseTest, InsaneIsSeenToItsEndAndTheLabelFadesWithIt) {
    praise->SetTextAndPlay(StimulType::Insane);
    world.StepFrames(1);
    EXPECT_TRUE(praise->isInsanePlaying());
    EXPECT_GT(text.color.w, 0.9f);
    RunFor(0.5);
    // Asked for in the middle of Insane, this word is dropped and not kept for later: the label is
    // empty to the eye once Insane ends, until the next call.
    praise->SetTextAndPlay(StimulType::Good);
    EXPECT_EQ(text.text, "Insane") << "ignored while Insane plays";
    EXPECT_NEAR(text.color.w, 0.5f, 0.05f) << "halfway through, half faded";
    // Brings the time to a little over 1.05 s, past the 1 s of InsaneShake.
    RunFor(0.55);
    EXPECT_FALSE(praise->isInsanePlaying());
    EXPECT_EQ(text.color.w, 0.0f) << "gone once its word has played";
    praise->SetTextAndPlay(StimulType::Good);
    EXPECT_EQ(text.text, "Good");
}

TEST_F(PraiseTest, AComboPhraseWithAPraiseWordPlaysItAndOneWithoutLeavesTheLabel) {
    engine::GameObject& comboObject = world.CreateObject("Combo");
    comboObject.SetActive(false);
    auto& combo = comboObject.AddComponent<ComboMultipler>();
    // The container and the two text labels are left unset here, so the counter has to run without
    // them.
    combo.stimulationText = praise;
    combo.phrases = {{1, "ONE", engine::colors::white, StimulType::None},
                     {2, "TWO", engine::colors::white, StimulType::Perfect}};
    comboObject.SetActive(true);
    world.StepFrames(1);
    hub.OnSwordHit.Raise({0, 0, 0});
    // The first phrase carries None, and the label must stay empty. A direct call with None would
    // have written "None", as the test of the words shows, so the counter must not pass it on.
    EXPECT_EQ(text.text, "");
    EXPECT_TRUE(Plays("Idle"));
    hub.OnSwordHit.Raise({0, 0, 0});
    EXPECT_EQ(text.text, "Perfect");
    EXPECT_TRUE(Plays("PerfectPop"));
}

}  // namespace
}  // namespace game::testing
