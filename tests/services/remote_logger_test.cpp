// The remote logger against a server on this machine: the exact form of a
// batch, the order and size of batches, the stored switch, and a dead or hung
// endpoint that must cost the game nothing.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"
#include "recording_http_server.h"
#include "services/remote_logger.h"

using namespace game;
using game::test::RecordingHttpServer;

namespace {

/// The query parameters of a request target, in order: {"deviceId", ...}, {"p0", ...}, ...
std::vector<std::pair<std::string, std::string>> Params(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> params;
    // Here and in the loop, the position rests on the separator before a parameter. In
    // "/log?deviceId=x&p0=a" it is 4 and the next one is 15, so 15 - 4 - 1 = 10 characters are cut
    // out, "deviceId=x". A target without a question mark gives an empty list.
    std::size_t at = target.find('?');
    while (at != std::string::npos) {
        const std::size_t next = target.find('&', at + 1);
        const std::string param = target.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        const std::size_t equals = param.find('=');
        // The value keeps its encoding, so tests compare the text as it was sent. Without an
        // equals sign, npos + 1 wraps to 0 and both name and value become the whole parameter.
        params.emplace_back(param.substr(0, equals), param.substr(equals + 1));
        at = next;
    }
    return params;
}

/// The line values of a request (every parameter after the device id).
std::vector<std::string> Lines(const std::string& target) {
    std::vector<std::string> lines;
    for (const auto& [name, value] : Params(target))
        if (name != "deviceId") lines.push_back(value);
    return lines;
}

// The world is built by Start and not by the constructor, because a test has to choose the stored
// switch and the options first. After Start, frames must be stepped for anything to be sent, and
// the transfer also needs real time, so waiting goes through StepUntil.
struct Logger : ::testing::Test {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    Prefs::Scope useSave{*save};
    engine::ServiceSettings settings;
    std::unique_ptr<engine::World> world;
    engine::Services* services = nullptr;
    RemoteLogger* logger = nullptr;
    // Sampled after each step of StepUntil only; frames stepped directly on the world do not count
    // towards it.
    std::size_t mostInFlight = 0;

    Logger() { engine::Log::SetStderrEnabled(false); }
    ~Logger() override {
        // Torn down by hand while stderr is still off, so that whatever the world logs on its way
        // out stays quiet. The settings, the store and the log capture are still alive at this
        // point.
        world.reset();
        engine::Log::SetStderrEnabled(true);
    }

    /// The world with the logger in it, pointed at `endpoint`.
    void Start(const std::string& endpoint) {
        // The Services system receives the settings two lines below, so any other option a test
        // needs must be applied before Start is called.
        settings.ApplyOption("remoteLog.endpoint=" + endpoint, "test");
        world = std::make_unique<engine::World>();
        services = &world->AddSystem<engine::Services>(settings, world->time(), *save);
        logger = &world->CreateObject("RemoteLogger").AddComponent<RemoteLogger>();
    }
    std::string DeviceId() { return services->device().UniqueIdentifier(); }

    /// Steps frames with a short real pause (the transfer runs in real time) until `done` holds.
    template <class Done>
    bool StepUntil(Done done, int limit = 4000) {
        // The condition is checked before each step, so one that already holds costs no frame. The
        // default limit of 4000 frames with 0.5 ms pauses waits at least 2 seconds of real time
        // before it gives up.
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            world->Step();
            mostInFlight = std::max(mostInFlight, services->http().InFlightCount());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }
    bool StepUntilRequests(const RecordingHttpServer& server, std::size_t count) {
        // The server notes a target before it answers, so the count alone could be reached with
        // the reply still on its way. Waiting for zero requests in flight lets the client finish
        // as well.
        return StepUntil(
            [&] { return server.Targets().size() >= count && services->http().InFlightCount() == 0; });
    }
};

}  // namespace

// This differs from the usual percent-encoding of UTF-8 bytes. The text is taken as UTF-16 units:
// ASCII letters and digits stay, a space becomes a plus, and other units are written in lower-case
// hex after one percent sign, with two digits for the small values here and four for the large
// ones.
TEST(UrlEncode, WritesTheEndpointsOwnFormPerUtf16CodeUnit) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // The surrogate row works out as 1F600 - 10000 = F600 in hex; its upper bits 3D give D800 + 3D
    // = D83D, and its lower ten bits 200 give DC00 + 200 = DE00. In the row that is cut short,
    // each of the two stray bytes yields its own replacement character.
    for (auto [text, encoded] : {
             Case{"AZaz09", "AZaz09"},
             {"low fps", "low+fps"},
             {"Warning: low fps", "Warning%3a+low+fps"},
             {"a\nb", "a%0ab"},
             {"-_.~/?&=%+", "%2d%5f%2e%7e%2f%3f%26%3d%25%2b"},
             {"caf\xC3\xA9", "caf%e9"},           // é, U+00E9
             {"\xE4\xB8\xAD", "%4e2d"},           // U+4E2D: one unit, four digits
             {"\xF0\x9F\x98\x80", "%d83d%de00"},  // U+1F600: a surrogate pair
             {"a\xFF"
              "b",
              "a%fffdb"},                 // not UTF-8: one replacement character
             {"\xE4\xB8", "%fffd%fffd"},  // cut short
             {"", ""},
         }) {
        EXPECT_EQ(RemoteLogger::UrlEncode(text), encoded) << "for \"" << text << "\"";
    }
}

TEST_F(Logger, WithTheSwitchStoredOnABatchGoesOutAtStartInTheExactForm) {
    RecordingHttpServer server;
    // Must be stored before Start, since the logger is to find the switch already on; the test
    // never calls EnableLogger.
    save->SetInt(GameConstants::PrefsRemoteLogger, 1);
    Start(server.Url("/exec"));
    engine::Log::Info("hello world");
    engine::Log::Info("two\nlines");
    engine::Log::Info("caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87");
    engine::Log::Warning("low fps");
    // The stack text follows the message after a newline, and the type goes in front: "Error:
    // boom", %0a, "at Fight()".
    engine::Log::Write(engine::LogType::Error, "boom", "at Fight()");
    engine::Log::Write(engine::LogType::Exception, "bad", "at Load()");
    engine::Log::Assert("never sent");
    // Joined before the first step, so the line has certainly been logged when the batch is built.
    // Its absence from the expected text, like that of the assert, shows that such lines are not
    // sent.
    std::thread([] { engine::Log::Info("from a worker thread"); }).join();
    ASSERT_TRUE(StepUntilRequests(server, 1));

    const std::string expected = "/exec?deviceId=" + DeviceId() +
                                 "&p0=hello+world&p1=two%0alines&p2=caf%e9+%4e2d%6587"
                                 "&p3=Warning%3a+low+fps&p4=Error%3a+boom%0aat+Fight%28%29"
                                 "&p5=Exception%3a+bad%0aat+Load%28%29";
    ASSERT_EQ(server.Targets().size(), 1u);
    EXPECT_EQ(server.Targets()[0], expected);
    EXPECT_EQ(logger->lastUrl(), server.Url("") + expected);
    EXPECT_EQ(log.Count("Remote Logger - Enabled"), 0) << "resumed from the stored switch, no call made";
}

TEST_F(Logger, TwentyFiveLinesGoOutInOrderAsTenTenAndFiveWithOneRequestInFlight) {
    RecordingHttpServer server;
    save->SetInt(GameConstants::PrefsRemoteLogger, 1);
    Start(server.Url("/log"));
    // All lines are logged before a frame is stepped, so the first batch finds the queue filled
    // and takes a full ten.
    for (int i = 0; i < 25; ++i) engine::Log::Info("line " + std::to_string(i));
    ASSERT_TRUE(StepUntilRequests(server, 3));
    // Gives a surplus fourth request the chance to start before the count is checked.
    world->StepFrames(10);

    const auto targets = server.Targets();
    ASSERT_EQ(targets.size(), 3u);
    const std::size_t sizes[] = {10, 10, 5};
    int next = 0;
    for (std::size_t request = 0; request < targets.size(); ++request) {
        const auto params = Params(targets[request]);
        // One more than the batch size, for the device id in front.
        ASSERT_EQ(params.size(), sizes[request] + 1) << targets[request];
        EXPECT_EQ(params[0], std::make_pair(std::string("deviceId"), DeviceId()));
        for (std::size_t i = 1; i < params.size(); ++i) {
            EXPECT_EQ(params[i].first, fmt::format("p{}", i - 1));
            EXPECT_EQ(params[i].second, fmt::format("line+{}", next++));
        }
    }
    EXPECT_EQ(mostInFlight, 1u);
}

TEST_F(Logger, NothingIsCapturedOrSentWhileDisabledAndTheQueueGoesOutAfterTheNextEnable) {
    RecordingHttpServer server;
    Start(server.Url("/log"));
    EXPECT_FALSE(RemoteLogger::IsLoggerEnabled()) << "off when never stored";
    engine::Log::Info("before any enable");
    EXPECT_TRUE(logger->logs.empty());

    // Enabling logs a line of its own, which is captured too and therefore heads the first batch
    // checked below.
    logger->EnableLogger();
    EXPECT_EQ(save->GetInt(GameConstants::PrefsRemoteLogger), 1);
    engine::Log::Info("queued 1");
    engine::Log::Info("queued 2");
    logger->DisableLogger();  // before the send routine's next turn: both lines stay queued
    EXPECT_EQ(save->GetInt(GameConstants::PrefsRemoteLogger), 0);
    engine::Log::Info("while disabled");
    // The condition never holds, so all 60 frames run with their pauses, and a request sent by
    // mistake would have real time to arrive.
    StepUntil([] { return false; }, 60);
    EXPECT_TRUE(server.Targets().empty()) << "nothing is sent while disabled";

    logger->EnableLogger();  // the routine takes the waiting lines at once, before it logs its own
    engine::Log::Info("after the second enable");
    ASSERT_TRUE(StepUntilRequests(server, 2));
    EXPECT_EQ(Lines(server.Targets()[0]),
              (std::vector<std::string>{"Remote+Logger+%2d+Enabled", "queued+1", "queued+2"}));
    EXPECT_EQ(Lines(server.Targets()[1]),
              (std::vector<std::string>{"Remote+Logger+%2d+Enabled", "after+the+second+enable"}));
}

TEST_F(Logger, AHungEndpointNeitherStopsTheGameNorHoldsTheQueueItsRequestIsGivenUp) {
    RecordingHttpServer server(RecordingHttpServer::Mode::Silent);
    settings.ApplyOption("remoteLog.timeoutSeconds=0.3", "test");
    save->SetInt(GameConstants::PrefsRemoteLogger, 1);
    Start(server.Url("/log"));
    engine::Log::Info("first");
    // The server counts a connection only after reading and recording the request, so from here on
    // the first batch is known to be with it.
    ASSERT_TRUE(StepUntil([&] { return server.accepted() == 1; }));
    const std::int64_t framesAtSend = world->time().frameCount();
    // These frames have no pauses between them, so that they are over before the 0.3 second
    // timeout gives the request up.
    world->StepFrames(30);  // frames go on while the request hangs
    EXPECT_EQ(world->time().frameCount() - framesAtSend, 30);
    EXPECT_EQ(services->http().InFlightCount(), 1u);

    engine::Log::Info("second");
    // With one request in flight at a time, a second connection can only come once the first has
    // been dropped.
    ASSERT_TRUE(StepUntil([&] { return server.accepted() == 2; })) << "the hung request was never given up";
    ASSERT_EQ(server.Targets().size(), 2u);
    EXPECT_EQ(Lines(server.Targets()[1]),
              (std::vector<std::string>{"Warning%3a+Remote+Logger+%2d+lost+lines%3a+1", "second"}))
        << "the line of the given-up batch is counted as lost";
    EXPECT_EQ(log.CountContaining("was not delivered (Timeout", engine::LogType::Warning), 1);
    EXPECT_EQ(mostInFlight, 1u);
}

TEST_F(Logger, WithTheEndpointDownTheQueueStaysBoundedAndTheNextBatchSaysHowManyLinesWentMissing) {
    std::string deadUrl;
    {
        engine::test::ListeningSocket closedSoon;  // a port nobody listens on once it goes
        deadUrl = closedSoon.Url("/log");
    }
    save->SetInt(GameConstants::PrefsRemoteLogger, 1);
    Start(deadUrl);
    ASSERT_EQ(logger->maxQueuedLines, 1000u) << "the bound the settings give by default";
    std::size_t mostQueued = 0;
    for (int i = 0; i < 100000; ++i) {
        engine::Log::Info("line " + std::to_string(i));
        mostQueued = std::max(mostQueued, logger->logs.size());
        // True for 0, 500, 1000 and so on, which makes 200 single frames for 100000 lines. Far
        // more is logged between two frames than a batch of ten can carry off, so the queue runs
        // into its bound.
        if (i % 500 == 0) StepUntil([] { return false; }, 1);
    }
    EXPECT_LE(mostQueued, 1000u);
    // Lines of a batch under way are neither queued nor counted lost, so the sum below only adds
    // up once the request has ended.
    ASSERT_TRUE(StepUntil([&] { return services->http().InFlightCount() == 0; }));
    EXPECT_EQ(logger->lostLines() + logger->logs.size(), 100000u) << "every line is queued or counted lost";
    EXPECT_EQ(log.CountContaining("was not delivered (CannotConnect", engine::LogType::Warning), 1)
        << "one line for a run of failures";

    RecordingHttpServer server;
    logger->googleScriptUrl = server.Url("/log");
    ASSERT_TRUE(StepUntilRequests(server, 1));
    // Every line logged was either lost and counted, or survives among the newest, in order.
    const auto lines = Lines(server.Targets()[0]);
    // The loss notice takes one of the ten places, which leaves nine for surviving lines.
    ASSERT_EQ(lines.size(), 10u);
    const std::string prefix = "Warning%3a+Remote+Logger+%2d+lost+lines%3a+";
    ASSERT_EQ(lines[0].substr(0, prefix.size()), prefix) << lines[0];
    const int lost = std::stoi(lines[0].substr(prefix.size()));
    EXPECT_GE(lost, 99000 - 10);
    EXPECT_EQ(lines[1], "line+" + std::to_string(lost)) << "the first line that was not lost";
    EXPECT_EQ(lines[9], "line+" + std::to_string(lost + 8));
    EXPECT_EQ(logger->lostLines(), 0u) << "the endpoint has heard of every lost line";
    // The warning about a failed delivery must not enter the queue itself, or each failure would
    // make more to send.
    for (const auto& target : server.Targets())
        EXPECT_EQ(target.find("delivered"), std::string::npos) << "the logger's own failure came back";
}

TEST_F(Logger, AMissingEndpointIsAnErrorOnlyOnceTheLoggerIsOnAndTheGameGoesOn) {
    Start("");
    EXPECT_EQ(log.Count("Remote Logger - Error: Google Script Url is empty"), 0) << "off: nothing to report";
    logger->EnableLogger();
    EXPECT_EQ(log.CountContaining("Google Script Url is empty", engine::LogType::Error), 1);
    engine::Log::Info("goes nowhere");
    // Batches still leave the queue without an endpoint: each is tried, fails at once as a bad
    // address and is counted as lost, so the queue does not grow.
    ASSERT_TRUE(StepUntil([&] { return logger->logs.empty() && services->http().InFlightCount() == 0; }));
    EXPECT_EQ(log.CountContaining("was not delivered (BadUrl", engine::LogType::Warning), 1);
    EXPECT_EQ(logger->lostLines(), 2u) << "the enable line and the one after it";
}
