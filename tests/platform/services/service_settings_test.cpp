// Service settings from a file and from command-line options; bad data names
// its file and field and leaves the default in place.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/log/log.h"
#include "platform/prefs/scratch_folder.h"
#include "platform/services/services.h"
#include "service_world.h"

using namespace engine;
using engine::test::ScratchFolder;
using engine::test::ServiceWorld;

namespace {

// Checks ServiceSettings through its two ways in, LoadFile on a file in a scratch folder and
// ApplyOption on "section.field=value" text, then the services a ServiceWorld builds from such
// options. Most checks come in pairs: the value that ends up in the field, and the number of log
// lines naming what was refused. A LogCapture therefore has to exist before the call whose
// messages it counts, and the counts are exact, so a fault reported twice fails as surely as one
// not reported.
TEST(ServiceSettings, FileFieldsOverlayTheDefaultsAndBadOnesAreNamed) {
    ScratchFolder folder;
    const std::string path = folder.Path("services.json");
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before LoadFile reads it.
    std::ofstream(path) << R"({
        // comments are allowed
        "ads": {"sdkKey": "k", "fillRate": 0.25, "loadLatencySeconds": -1, "rewardedPolicy": "sometimes", "colour": 1},
        "review": {"failAt": "request", "failCode": "NetworkError"},
        "app": {"packageId": "com.example.game"},
        "extras": {}
    })";
    LogCapture log;
    const ServiceSettings settings = ServiceSettings::LoadFile(path);

    EXPECT_EQ(settings.ads.sdkKey, "k");
    EXPECT_DOUBLE_EQ(settings.ads.fillRate, 0.25);
    // The file's -1 is refused. Comparing with a freshly built AdNetworkSettings rather than a
    // number keeps the check valid if the default changes.
    EXPECT_DOUBLE_EQ(settings.ads.loadLatencySeconds, AdNetworkSettings{}.loadLatencySeconds);
    EXPECT_EQ(settings.ads.rewardedPolicy.kind, RewardedWatchPolicy::Kind::Watch);
    EXPECT_EQ(settings.review.failAt, ReviewSettings::FailAt::Request);
    EXPECT_EQ(settings.review.failCode, ReviewErrorCode::NetworkError);
    EXPECT_EQ(settings.app.packageId, "com.example.game");
    // One of each kind of fault: a value out of range, text that does not parse, an unknown field
    // and an unknown section.
    for (const char* pointer : {"/ads/loadLatencySeconds", "/ads/rewardedPolicy", "/ads/colour", "/extras"})
        EXPECT_EQ(log.CountContaining(path + ": " + pointer, LogType::Warning), 1) << pointer;
}

TEST(ServiceSettings, MissingOrBrokenFilesGiveTheDefaults) {
    ScratchFolder folder;
    std::ofstream(folder.Path("broken.json")) << "{\"ads\": ";
    for (const std::string& path : {folder.Path("absent.json"), folder.Path("broken.json")}) {
        LogCapture log;
        const ServiceSettings settings = ServiceSettings::LoadFile(path);
        EXPECT_EQ(settings.ads.network, "test");
        EXPECT_EQ(log.CountContaining(path, LogType::Warning), 1) << path;
    }
}

TEST(ServiceSettings, CommandLineOptions) {
    ServiceSettings settings;
    // The result tells whether the option is well formed, not whether its value was taken:
    // ads.sdkKey=123 below returns true too.
    EXPECT_TRUE(settings.ApplyOption("ads.fillRate=0"));
    EXPECT_TRUE(settings.ApplyOption("ads.rewardedPolicy=random 0.25"));
    EXPECT_TRUE(settings.ApplyOption("ads.sdkKey=123"));  // a number where text is expected stays the default
    // The inner quotes are part of the option and mark the digits as text, so this one is taken
    // where the bare 123 was not.
    EXPECT_TRUE(settings.ApplyOption("ads.rewardedUnitId=\"123\""));
    EXPECT_TRUE(settings.ApplyOption("http.proxy="));
    EXPECT_DOUBLE_EQ(settings.ads.fillRate, 0);
    EXPECT_EQ(settings.ads.rewardedPolicy.kind, RewardedWatchPolicy::Kind::Random);
    EXPECT_DOUBLE_EQ(settings.ads.rewardedPolicy.watchProbability, 0.25);
    EXPECT_EQ(settings.ads.sdkKey, "");
    EXPECT_EQ(settings.ads.rewardedUnitId, "123");

    // Started only now, so that nothing logged for the options above enters the count of four.
    LogCapture log;
    // In turn: no section, no equals sign, an empty section name, an empty field name. An empty
    // value is no fault, as http.proxy= shows.
    for (const char* bad : {"fillRate=0", "ads.fillRate", ".x=1", "ads.=1"})
        EXPECT_FALSE(settings.ApplyOption(bad)) << bad;
    EXPECT_EQ(log.CountContaining("command line", LogType::Warning), 4);
}

TEST(ServiceSettings, RewardedPolicyText) {
    for (const char* text : {"watch", "close", "random 0.5", "random 0", "random 1"})
        EXPECT_EQ(RewardedWatchPolicy::Parse(text).value().ToText(), text);
    // NaN needs its own case because it fails every comparison: a check written as p < 0 || p > 1
    // would let it through.
    for (const char* text : {"", "Watch", "random", "random -0.1", "random 1.5", "random 0.5x", "random nan"})
        EXPECT_FALSE(RewardedWatchPolicy::Parse(text)) << text;
}

TEST(Services, UnknownServiceNamesAreLoggedAndTheEmbeddedOnesRun) {
    LogCapture log;
    // The options are applied and the services built inside this constructor, so the capture above
    // must come first.
    ServiceWorld world({"ads.network=acme", "haptics.plugin=rumble"});
    EXPECT_EQ(log.CountContaining("/ads/network", LogType::Error), 1);
    EXPECT_EQ(log.CountContaining("/haptics/plugin", LogType::Error), 1);
    EXPECT_NE(world.services->testAds(), nullptr);
}

TEST(Services, HapticsRecordPulsesAndUrlsAreLogged) {
    ServiceWorld world({"app.packageId=com.example.game"});
    HapticsService& haptics = world.services->haptics();
    haptics.Initialize();
    haptics.Pop();
    // Time must pass between the two pulses, or the strict comparison of their times below could
    // not hold.
    world.world.StepSeconds(0.5);
    haptics.Peek();
    const auto& pulses = world.services->recordingHaptics()->Pulses();
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_EQ(pulses[0].kind, HapticPulse::Pop);
    EXPECT_EQ(pulses[1].kind, HapticPulse::Peek);
    EXPECT_GT(pulses[1].realTime, pulses[0].realTime);

    LogCapture log;
    world.services->urls().Open("market://details?id=" + world.services->packageId());
    EXPECT_EQ(log.Count("Open URL: market://details?id=com.example.game"), 1);
    EXPECT_EQ(world.services->loggingUrls()->Opened().size(), 1u);
}

}  // namespace
