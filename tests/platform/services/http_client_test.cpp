// The HTTP client against sockets on this machine: answers, failures, refused
// URLs, and a silent server that times out while frames go on.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "local_server.h"
#include "platform/services/curl_http_client.h"
#include "service_world.h"

using namespace engine;
using engine::test::LocalHttpServer;
using engine::test::ServiceWorld;

namespace {

// Builds canned answers and runs the HTTP client of a world against them while frames are stepped
// by hand. Get hands back a shared request at once, later frames complete it, and the tests then
// read its error, status and body. The content length is taken from the body, and extra headers
// must bring their own line ending because they sit directly before the blank line.
std::string Response(const std::string& status, const std::string& body, const std::string& headers = {}) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

/// Steps frames, with a short real pause between them, until `request` is done.
int StepUntilDone(ServiceWorld& world, const std::shared_ptr<const HttpRequest>& request, int limit = 5000) {
    int frames = 0;
    // The limit keeps a request that never completes from hanging the test, so callers assert Done
    // afterwards.
    while (!request->Done() && frames < limit) {
        world.world.Step();
        ++frames;
        // Stepped frames take almost no real time, while the socket needs some. Without the pause
        // the frame limit could run out before the server has answered.
        if (!request->Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

/// Waits for a request the way the game does: from a routine on a component.
class Fetcher : public Component {
    ENGINE_COMPONENT(Fetcher)
public:
    HttpClient* http = nullptr;
    std::string url;
    double timeout = 0;
    std::shared_ptr<const HttpRequest> request;
    bool finished = false;

    // The address, timeout and client must be set before this starts. The request is kept in a
    // member, so its result can still be read after the release and after the routine has ended.
    Routine Fetch() {
        request = http->Get(url, timeout);
        co_await WaitForRequest(request);
        http->Release(request);
        finished = true;
    }
};

TEST(HttpClient, GetCompletesWithTheServersAnswer) {
    LocalHttpServer server(Response("200 OK", "hello"));
    ServiceWorld world;
    auto request = world.services->http().Get(server.Url("/log?deviceId=abc&p0=Warning%3a+low+fps"));
    EXPECT_FALSE(request->Done()) << "a request never completes inside Get";

    StepUntilDone(world, request);
    ASSERT_TRUE(request->Done());
    EXPECT_TRUE(request->Succeeded()) << request->message;
    EXPECT_EQ(request->statusCode, 200);
    EXPECT_EQ(request->body, "hello");
    // A completed request leaves the in-flight count by itself, without a call to Release.
    EXPECT_EQ(world.services->http().InFlightCount(), 0u);
}

TEST(HttpClient, FailedAnswersCarryTheirReason) {
    struct AnswerCase {
        const char* what;
        std::string response;
        HttpError error;
    };
    // The limit is 16 bytes: the 64-byte body exceeds it, while "missing" with 7 bytes fits, so
    // the 404 is reported as a status error. The redirect shows that a new address is held to the
    // same rules as the first one.
    const AnswerCase cases[] = {
        {"not found", Response("404 Not Found", "missing"), HttpError::HttpStatus},
        {"over the size limit", Response("200 OK", std::string(64, 'x')), HttpError::BodyTooLarge},
        {"redirect off the web", Response("302 Found", "", "Location: file:///etc/passwd\r\n"),
         HttpError::BadUrl},
    };
    for (const auto& [what, response, error] : cases) {
        LocalHttpServer server(response);
        ServiceWorld world({"http.maxBodyBytes=16"});
        auto request = world.services->http().Get(server.Url());
        StepUntilDone(world, request);
        ASSERT_TRUE(request->Done()) << what;
        EXPECT_EQ(request->error, error)
            << what << ": " << HttpErrorName(request->error) << " " << request->message;
        EXPECT_FALSE(request->Succeeded()) << what;
        // A failed request has to explain itself in text as well as through its error value.
        EXPECT_FALSE(request->message.empty()) << what;
    }
}

TEST(HttpClient, SilentServerTimesOutWhileFramesGoOn) {
    // The system completes the connection from the listen queue although nobody accepts it, so the
    // client waits for an answer and not for a connection.
    test::ListeningSocket silent;  // the connection is made, no answer ever comes
    ASSERT_NE(silent.port(), 0);
    ServiceWorld world;
    auto& fetcher = world.world.CreateObject("Fetcher").AddComponent<Fetcher>();
    fetcher.http = &world.services->http();
    fetcher.url = silent.Url();
    fetcher.timeout = 0.3;
    fetcher.StartRoutine(fetcher.Fetch());

    const auto started = std::chrono::steady_clock::now();
    int frames = 0;
    while (!fetcher.finished && frames < 5000) {
        world.world.Step();
        ++frames;
        // With pauses of about a millisecond, several hundred frames could fit in the 0.3 s
        // timeout, far above the 50 demanded below.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    ASSERT_TRUE(fetcher.finished);
    EXPECT_EQ(fetcher.request->error, HttpError::Timeout) << fetcher.request->message;
    // A little below the 0.3 s timeout, to leave room for timer differences.
    EXPECT_GE(waited, 0.25);
    // A frame that waited on the socket would leave a handful of frames in 0.3 s.
    EXPECT_GT(frames, 50) << "frames stepped while the request waited";
    EXPECT_EQ(world.services->http().InFlightCount(), 0u);
}

TEST(HttpClient, OnlyHttpAndHttpsUrlsAreFetched) {
    ServiceWorld world;
    // Covers other schemes, missing hosts, no scheme at all, an empty string and a space inside
    // the host.
    for (const char* url :
         {"file:///etc/passwd", "ftp://127.0.0.1/", "market://details?id=x", "javascript:alert(1)", "http://",
          "https:///path", "", "127.0.0.1/log", "http://exa mple.com/"}) {
        auto request = world.services->http().Get(url);
        EXPECT_FALSE(request->Done()) << url;
        // A refused address follows the same path as a real request: it is not done inside Get,
        // and one frame later it is.
        world.world.Step();
        ASSERT_TRUE(request->Done()) << url;
        EXPECT_EQ(request->error, HttpError::BadUrl) << url;
    }
    // Only the check is called here, so nothing is fetched. The capital letters show that the
    // scheme is compared without regard to case.
    for (const char* url : {"http://127.0.0.1:1/", "HTTPS://example.com/a?b=c"})
        EXPECT_TRUE(CurlHttpClient::IsAcceptedUrl(url)) << url;
}

TEST(HttpClient, ReleasingARequestUnderWayStopsIt) {
    test::ListeningSocket silent;
    ServiceWorld world;
    HttpClient& http = world.services->http();
    // The timeout is far longer than the test runs, so the end seen below can only come from the
    // release.
    auto request = http.Get(silent.Url(), 30.0);
    world.world.StepFrames(3);
    ASSERT_FALSE(request->Done());

    http.Release(request);
    // Release completes the request on the spot, with no frame in between, so code still waiting
    // on it sees it as done.
    EXPECT_TRUE(request->Done());
    EXPECT_EQ(request->error, HttpError::Released);
    EXPECT_EQ(http.InFlightCount(), 0u);
    http.Release(request);  // a second release is harmless
}

}  // namespace
