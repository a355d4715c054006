// The progress-bar toolkit: a bar completes once per initialisation (counting
// down when it starts full), its fill follows the value, the inverse or a
// smoothing, scene bars answer their type's channels only while active, and
// stage bars mark their points.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "ui/go_line_progress_bar.h"
#include "ui/scene_line_progress_bar.h"
#include "ui/scene_stage_progress_bar.h"

namespace game {

// Bar types of the tests' own, so their channels are theirs alone.
class TestLineBar : public SceneLineProgressBar<TestLineBar> {
    ENGINE_COMPONENT(TestLineBar)
};
class TestStageBar : public SceneStageProgressBar<TestStageBar> {
    ENGINE_COMPONENT(TestStageBar)
};

}  // namespace game

using namespace game;

namespace {

// gtest builds a new fixture for each test, so the log counts and the objects in `world` start
// from nothing every time. The stderr switch below is the exception: it is static on `Log`, so the
// destructor has to put it back for the tests that follow.
struct Bars : ::testing::Test {
    engine::LogCapture log;
    engine::World world;

    Bars() { engine::Log::SetStderrEnabled(false); }
    ~Bars() override { engine::Log::SetStderrEnabled(true); }

    /// A bar of type `Bar` on an object "Bar" with a fill image below it.
    template <class Bar>
    Bar& MakeLineBar(SmoothType smoothing = SmoothType::None) {
        // The object's name matters: the lines expected from `GOLineProgressBar` call it "Bar",
        // while those from `TestLineBar` use the type's name instead.
        engine::GameObject& object = world.CreateObject("Bar");
        engine::Image& fill = world.CreateObject("Fill", &object.transform()).AddComponent<engine::Image>();
        Bar& bar = object.AddComponent<Bar>();
        // These fields are set only after `AddComponent` has returned, so a test must call
        // `Initialize`, or raise the channel that does it, after this helper and not expect a
        // ready bar from it.
        bar.progressBarImage = fill;
        bar.smoothType = smoothing;
        return bar;
    }
    float Fill(const LineProgressBar& bar) { return bar.progressBarImage->fillAmount(); }
};

TEST_F(Bars, ABarFinishesOnceUntilItIsInitialisedAgain) {
    GOLineProgressBar& bar = MakeLineBar<GOLineProgressBar>();
    int finishes = 0;
    bar.SetOnProgressFinished([&] { ++finishes; });
    // Starting at the minimum selects counting up, so 4 is the end that finishes this bar.
    bar.Initialize(0, 4, 0);
    EXPECT_FALSE(bar.Decrease());
    // `Count` is given the whole message, line breaks and enum names included, so a change of
    // wording in the bar shows up here. `CountContaining`, used further down, takes a fragment.
    EXPECT_EQ(log.Count("Initialized Bar with Values (click for full details)\n MinValue = 0, MaxValue = 4, "
                        "CurrentValue = 0.\n Is this progress decreasing?=False.\n Visual behaviour == "
                        "SameAsActual\n Fill direction == Original"),
              1);
    // 2 of 4 is half way, 4 reaches the end, and 5 and the second 4 lie at or past it. Only the
    // first arrival may call the handler.
    for (float value : {2.f, 4.f, 5.f, 4.f}) bar.UpdateCurrentProgress(value);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(bar.Finished());
    EXPECT_EQ(log.Count("Finish was triggered in Bar with CurrentProgress() == 1"), 1);
    // Initialising clears the finished state but keeps the handler: it is not set again, and still
    // `finishes` goes to 2.
    bar.Initialize(0, 4, 0);
    EXPECT_FALSE(bar.Finished());
    bar.UpdateCurrentProgress(4);
    EXPECT_EQ(finishes, 2);
}

TEST_F(Bars, ABarInitialisedFullCountsDownAndFinishesAtTheMinimum) {
    GOLineProgressBar& bar = MakeLineBar<GOLineProgressBar>();
    int finishes = 0;
    bar.SetOnProgressFinished([&] { ++finishes; });
    // The start value equals the maximum, which turns the bar into a countdown whose end is 0
    // rather than 3.
    bar.Initialize(0, 3, 3);
    EXPECT_TRUE(bar.Decrease());
    // The first update repeats the full value 3. A bar counting up would finish on it; this one
    // must not.
    for (float value : {3.f, 2.f, 1.f}) bar.UpdateCurrentProgress(value);
    EXPECT_EQ(finishes, 0) << "a full bar counting down is not finished while above its minimum";
    bar.UpdateCurrentProgress(0);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(log.Count("Finish was triggered in Bar with CurrentProgress() == 0"), 1);
    bar.Initialize(0, 3, 1);
    EXPECT_TRUE(bar.Decrease()) << "initialising again does not clear the countdown";
}

TEST_F(Bars, TheFillFollowsTheDirectionAndTheVisualBehaviour) {
    struct FillCase {
        FillDirection direction;
        VisualBehaviour behaviour;
        engine::Image::FillOrigin origin;
        // The value is 1 in a range of 0 to 4, so the plain fill is 1 / 4 = 0.25 and the inverted
        // one 1 - 0.25 = 0.75. Reverting the direction moves the origin to the right and leaves
        // the amount at 0.25.
        float fillAtOneOfFour;
    };
    // The first element has to name `FillCase`, because the element type of the braced list is
    // deduced from it; the other rows then convert to that type.
    for (const FillCase& fill :
         {FillCase{FillDirection::Original, VisualBehaviour::SameAsActual, engine::Image::FillOrigin::Left,
                   0.25f},
          {FillDirection::Reverted, VisualBehaviour::SameAsActual, engine::Image::FillOrigin::Right, 0.25f},
          {FillDirection::Original, VisualBehaviour::InvertedRelativeToActual,
           engine::Image::FillOrigin::Left, 0.75f}}) {
        GOLineProgressBar& bar = MakeLineBar<GOLineProgressBar>();
        // Both settings go in before `Initialize`, whose effect on the image is read straight
        // after it with no frame in between.
        bar.fillDirection = fill.direction;
        bar.visualBehaviour = fill.behaviour;
        bar.Initialize(0, 4, 1);
        const engine::Image& image = *bar.progressBarImage;
        // `MakeLineBar` leaves the image's type and fill method alone, so a bar needs no image
        // prepared for filling.
        EXPECT_EQ(image.type, engine::Image::Type::Filled);
        EXPECT_EQ(image.fillMethod, engine::Image::FillMethod::Horizontal);
        EXPECT_EQ(image.fillOrigin, fill.origin);
        EXPECT_FLOAT_EQ(image.fillAmount(), fill.fillAtOneOfFour) << EnumName(fill.behaviour);
    }
}

TEST_F(Bars, VisualSmoothingMovesOnlyTheFillAndSpeedsUpAsItGoes) {
    GOLineProgressBar& bar = MakeLineBar<GOLineProgressBar>(SmoothType::VisuallyOnly);
    bar.smoothDuration = 0.5f;
    int finishes = 0;
    bar.SetOnProgressFinished([&] { ++finishes; });
    bar.Initialize(0, 10, 0);
    bar.UpdateCurrentProgress(10);
    EXPECT_EQ(bar.CurrentValue(), 10);
    EXPECT_EQ(finishes, 1) << "the value is there at once";
    // No frame has run since the update, so the fill has not moved although the value is already
    // 10 and the bar has finished.
    EXPECT_EQ(Fill(bar), 0);
    // Step k of 0.02 s may move 0.04 k: 0.04 after the first step, 0.12 after the second.
    world.StepFrames(2);
    const float early = Fill(bar);
    EXPECT_GT(early, 0);
    // By the rule above, two steps give 0.12 and a third would bring 0.24, so the 0.2 limit leaves
    // room for two steps at most.
    EXPECT_LT(early, 0.2f);
    world.StepSeconds(0.5);
    // Seven steps would add up to 1.12, so the exact 1 also shows that the last step stops at the
    // target instead of passing it.
    EXPECT_EQ(Fill(bar), 1);
}

TEST_F(Bars, ValueSmoothingMovesTheValueAndFinishesWhenItArrives) {
    GOLineProgressBar& bar = MakeLineBar<GOLineProgressBar>(SmoothType::ActuallyAndVisually);
    bar.smoothDuration = 0.1f;
    int finishes = 0;
    bar.SetOnProgressFinished([&] { ++finishes; });
    bar.Initialize(0, 2, 0);
    bar.UpdateCurrentProgress(2);
    // In this mode the value itself lags behind, so right after the update it is still the old
    // one, and the finish has to wait with it.
    EXPECT_EQ(bar.CurrentValue(), 0);
    world.StepFrames(3);
    EXPECT_GT(bar.CurrentValue(), 0);
    EXPECT_LT(bar.CurrentValue(), 2);
    EXPECT_EQ(finishes, 0);
    // The range is 0 to 2, so half the value is the fill: both move together, unlike with
    // `VisuallyOnly`.
    EXPECT_FLOAT_EQ(Fill(bar), bar.CurrentValue() / 2);
    world.StepSeconds(1.0);
    EXPECT_EQ(bar.CurrentValue(), 2);
    EXPECT_EQ(Fill(bar), 1);
    EXPECT_EQ(finishes, 1);
}

TEST_F(Bars, ALaterValueSmoothingTakesOverFromTheRunningOne) {
    GOLineProgressBar& bar = MakeLineBar<GOLineProgressBar>(SmoothType::ActuallyAndVisually);
    bar.smoothDuration = 0.1f;
    bar.Initialize(0, 100, 0);
    bar.UpdateCurrentProgress(100);
    world.StepFrames(3);
    bar.UpdateCurrentProgress(5);  // a near value, reached long before the first target would be
    world.StepSeconds(2.0);
    EXPECT_EQ(bar.CurrentValue(), 5) << "the latest value holds";
    // 5 of 100 is 0.05. Had the first smoothing gone on beside the second, the value would have
    // been pulled on towards 100 and the bar could have finished.
    EXPECT_FLOAT_EQ(Fill(bar), 0.05f);
    EXPECT_FALSE(bar.Finished());
}

TEST_F(Bars, ASceneBarAnswersItsTypesChannelsOnlyWhileActive) {
    TestLineBar& bar = MakeLineBar<TestLineBar>();
    int finishes = 0;
    // The channels belong to the bar type and not to a world, so a handler left on them could be
    // reached from another test. The subscription is declared after `finishes`, which the handler
    // captures by reference, and so is destroyed before it.
    engine::Subscription onFinish =
        TestLineBar::Channels::OnProgressFinished.Add([&](OnFinishProgress<TestLineBar>) { ++finishes; });
    // The values are minimum, maximum and current: 1 of 5 gives the fill of 0.2 checked below.
    TestLineBar::Channels::InitializeProgress.Raise({0, 5, 1});
    EXPECT_EQ(bar.MaxValue(), 5);
    EXPECT_FLOAT_EQ(Fill(bar), 0.2f);
    EXPECT_EQ(log.CountContaining("Initialized TestLineBar with Values", engine::LogType::Info), 1);
    bar.gameObject().SetActive(false);
    TestLineBar::Channels::UpdateProgress.Raise({5});
    EXPECT_EQ(bar.CurrentValue(), 1) << "an inactive bar does not listen";
    bar.gameObject().SetActive(true);
    // The same message that was ignored a moment ago now finishes the bar, and 6, past the
    // maximum, must not finish it a second time.
    TestLineBar::Channels::UpdateProgress.Raise({5});
    TestLineBar::Channels::UpdateProgress.Raise({6});
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(log.Count("Finish was triggered in TestLineBar with CurrentProgress() == 1"), 1);
}

struct StageRow {
    // `bar` and `panel` point into the world that made them and are good only as long as it lives.
    // The sprites differ in name alone, which is how `Look` tells the states apart.
    TestStageBar* bar;
    engine::Transform* panel;
    std::shared_ptr<const engine::Sprite> next = std::make_shared<engine::Sprite>(engine::Sprite{"next"});
    std::shared_ptr<const engine::Sprite> current =
        std::make_shared<engine::Sprite>(engine::Sprite{"current"});
    std::shared_ptr<const engine::Sprite> complete =
        std::make_shared<engine::Sprite>(engine::Sprite{"complete"});

    // `point` is the stage's index in `stagePoints`, not its place under the panel; the two differ
    // on a reverted bar. `at` throws on an index with no point.
    const std::string& Look(std::size_t point) const { return bar->stagePoints.at(point)->sprite->name; }
};

StageRow MakeStages(engine::World& world, FillDirection direction) {
    StageRow row;
    engine::GameObject& point = world.CreateObject("StagePoint");
    point.AddComponent<engine::Image>();
    point.SetActive(false);  // a template, as a content file's would be
    engine::GameObject& object = world.CreateObject("Stages");
    // The template was created outside this panel, so the panel's child count is exactly the
    // number of points the bar has made.
    row.panel = &world.CreateObject("Points", &object.transform()).transform();
    row.bar = &object.AddComponent<TestStageBar>();
    row.bar->stagePointImagePrefab = point;
    row.bar->stagePointsParentPanel = *row.panel;
    row.bar->nextStageSprite = row.next;
    row.bar->currentStageSprite = row.current;
    row.bar->completeStageSprite = row.complete;
    row.bar->fillDirection = direction;
    return row;
}

TEST_F(Bars, AStageBarOfFourMarksTheStagesAroundItsValue) {
    StageRow row = MakeStages(world, FillDirection::Original);
    // One point is made for each unit of the range: 4 - 0 = 4.
    row.bar->Initialize({0, 4, 0});
    ASSERT_EQ(row.bar->stagePoints.size(), 4u);
    EXPECT_EQ(row.panel->childCount(), 4u);
    EXPECT_TRUE(row.bar->stagePoints[0]->preserveAspect);
    EXPECT_EQ(row.Look(0), "current");
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(row.Look(i), "next");
    // The point whose index equals the value is the current one; lower ones are complete and
    // higher ones are next. At 2 that makes point 1 complete, point 2 current and point 3 next.
    row.bar->UpdateCurrentProgress({2});
    EXPECT_EQ(row.Look(1), "complete");
    EXPECT_EQ(row.Look(2), "current");
    EXPECT_EQ(row.Look(3), "next");
    EXPECT_EQ(log.CountContaining("has no animation to play", engine::LogType::Warning), 0);
    // The template carries an `Image` and nothing that could animate, so turning this on makes the
    // next update warn once.
    row.bar->Animate = true;
    row.bar->UpdateCurrentProgress({3});
    EXPECT_EQ(log.CountContaining("has no animation to play", engine::LogType::Warning), 1);

    // With four points, 0 to 3, the value 4 has no point of its own; it ends the bar. The stage
    // bar's line says ">= 1" where the line bars say "== 1".
    row.bar->UpdateCurrentProgress({4});
    EXPECT_EQ(log.Count("Finish was triggered in TestStageBar with CurrentProgress() >= 1"), 1);
    // A stage bar has no smoothing, and asking for it throws. The casts to void only drop the
    // unused result.
    EXPECT_THROW((void)row.bar->SmoothType(), std::logic_error);
    EXPECT_THROW((void)row.bar->SmoothDuration(), std::logic_error);
}

TEST_F(Bars, AStageBarRevertedFillsFromTheFarEndAndStartsAfresh) {
    StageRow row = MakeStages(world, FillDirection::Reverted);
    row.bar->Initialize({0, 3, 0});
    ASSERT_EQ(row.bar->stagePoints.size(), 3u);
    // Stage i sits at child n - 1 - i: with three points, stage 0 is child 2 and stage 1 is child
    // 1.
    EXPECT_EQ(&row.bar->stagePoints[0]->transform(), &row.panel->GetChild(2)) << "stage 0 is the last point";
    EXPECT_EQ(row.Look(0), "current");
    row.bar->UpdateCurrentProgress({1});
    EXPECT_EQ(row.bar->stagePoints[0]->sprite->name, "complete");
    EXPECT_EQ(&row.bar->stagePoints[1]->transform(), &row.panel->GetChild(1));
    EXPECT_EQ(row.Look(1), "current");

    // The new range needs two points, and the three old ones must not be reused or left beside
    // them.
    row.bar->Initialize({0, 2, 0});
    world.StepFrames(1);  // the old points go at the end of the frame
    EXPECT_EQ(row.panel->childCount(), 2u);
}

}  // namespace
