// The JSON-lines analytics sink: one valid JSON object per event, in a file
// next to the save, and the same events in memory.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/prefs/scratch_folder.h"
#include "platform/services/json_lines_analytics.h"
#include "service_world.h"

using namespace engine;
using engine::test::ScratchFolder;
using engine::test::ServiceWorld;
using nlohmann::json;

namespace {

// Sends events through the analytics service of a headless world and then reads them back, from
// the file as parsed JSON and from the list in memory. Each test calls Initialize before its first
// event. The file is read while the world is still alive, so an event has to be on disk when its
// call returns. A file that cannot be opened gives an empty list, which is why callers assert the
// number of lines before they index it.
std::vector<json> ReadLines(const std::string& path) {
    std::vector<json> lines;
    std::ifstream file(path);
    for (std::string text; std::getline(file, text);) {
        // The last argument turns exceptions off: a broken line becomes a discarded value that
        // fails the expectation, and the lines after it are still read.
        json line = json::parse(text, nullptr, false);
        EXPECT_FALSE(line.is_discarded()) << "not JSON: " << text;
        lines.push_back(std::move(line));
    }
    return lines;
}

TEST(JsonLinesAnalytics, EachEventIsOneJsonLineWithItsFields) {
    ScratchFolder folder;
    ServiceWorld world({"clock.start=2026-12-22T21:08:55"}, folder.Path(""));
    AnalyticsService& analytics = world.services->analytics();
    analytics.Initialize();
    // Sixty headless frames make one second, which moves the local time from 21:08:55 to 21:08:56
    // and the real time to 1.0.
    world.world.StepFrames(60);
    analytics.DesignEvent("12_Level4SceneStarted");
    analytics.ProgressionEvent(ProgressionStatus::Start, "12_Level4", "ControlPointN0");
    analytics.ProgressionEvent(ProgressionStatus::Complete, "", "");  // empty names go out as empty

    const auto lines = ReadLines(folder.Path("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 3u);
    // Comparing the whole object also rules out extra fields. The real time is copied from the
    // line itself because it is a floating-point value, checked with a tolerance just below.
    EXPECT_EQ(lines[0], (json{{"time", "2026-12-22T21:08:56"},
                              {"realTime", lines[0]["realTime"]},
                              {"kind", "design"},
                              {"eventId", "12_Level4SceneStarted"}}));
    EXPECT_NEAR(lines[0]["realTime"].get<double>(), 1.0, 1e-9);
    EXPECT_EQ(lines[1]["kind"], "progression");
    EXPECT_EQ(lines[1]["status"], "start");
    EXPECT_EQ(lines[1]["level1"], "12_Level4");
    EXPECT_EQ(lines[1]["level2"], "ControlPointN0");
    EXPECT_EQ(lines[2]["status"], "complete");
    EXPECT_EQ(lines[2]["level1"], "");
    EXPECT_EQ(lines[2]["level2"], "");

    const auto& events = world.services->jsonLinesAnalytics()->Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].eventId, "12_Level4SceneStarted");
    EXPECT_EQ(events[1].status, ProgressionStatus::Start);
}

TEST(JsonLinesAnalytics, TextThatNeedsEscapingStaysValidJson) {
    ScratchFolder folder;
    ServiceWorld world({}, folder.Path(""));
    world.services->analytics().Initialize();
    // An unescaped newline would split the event over two lines and break the count below. The
    // space after \x07 is needed, because a hex escape swallows any hex digits that follow it.
    const std::string awkward = "quote \" backslash \\ newline \n tab \t bell \x07 é";
    world.services->analytics().DesignEvent(awkward);
    const auto lines = ReadLines(folder.Path("analytics.jsonl"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["eventId"], awkward);
}

TEST(JsonLinesAnalytics, UnwritableFileKeepsEventsInMemory) {
    // Created before the world, so the warning is caught whether it comes from start-up,
    // Initialize or the event.
    LogCapture log;
    ServiceWorld world({"analytics.path=/nonexistent-folder/analytics.jsonl"});
    world.services->analytics().Initialize();
    world.services->analytics().DesignEvent("NextClicked");
    // Counted after the event, so failing to open the file and then sending an event may name the
    // path only once in total.
    EXPECT_EQ(log.CountContaining("/nonexistent-folder/analytics.jsonl", LogType::Warning), 1);
    ASSERT_EQ(world.services->jsonLinesAnalytics()->Events().size(), 1u);
}

}  // namespace
