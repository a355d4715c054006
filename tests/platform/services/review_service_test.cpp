// The offline review flow: both steps complete in a later frame; a failing
// step reports the configured code, logged by its name.

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/services/offline_review_service.h"
#include "service_world.h"

using namespace engine;
using engine::test::ServiceWorld;

namespace {

/// The review sequence as the rate-app window runs it.
class Reviewer : public Component {
    ENGINE_COMPONENT(Reviewer)
public:
    // Must be set before the routine starts, since Review uses it without a check.
    ReviewService* service = nullptr;
    bool finished = false;

    // Asks for the review info first and launches with it only if that worked. Each step is an
    // operation that is polled until it is done, and either failure is logged under its own prefix
    // followed by the name of the code.
    Routine Review() {
        auto client = service->CreateClient();
        auto request = client->RequestReviewFlow();
        // Capturing locals by reference is sound here because they live in the coroutine's frame,
        // which stays in place while the routine is suspended.
        co_await WaitUntil([&] { return request->Done(); });
        if (request->Failed()) {
            Log::Error("RequestFlowOperation Exception : " +
                       std::string(ReviewErrorCodeName(request->error)));
        } else {
            // The info is read only on this branch, after the request has succeeded.
            auto launch = client->LaunchReviewFlow(*request->info);
            co_await WaitUntil([&] { return launch->Done(); });
            if (launch->Failed())
                Log::Error("LaunchFlowOperation Exception : " +
                           std::string(ReviewErrorCodeName(launch->error)));
        }
        // Set on success and on failure alike, so the test can wait for the end of the flow
        // without knowing its result.
        finished = true;
    }
};

TEST(OfflineReview, FailuresAreReportedByTheirCodesName) {
    struct ReviewCase {
        std::vector<std::string> options;
        const char* logged;  // nullptr: the flow succeeds
        int launched;
    };
    // A launch that fails counts as no launch, so only the case without a failure expects 1.
    const ReviewCase cases[] = {
        {{"review.failAt=none"}, nullptr, 1},
        {{"review.failAt=request", "review.failCode=ServiceUnavailable"},
         "RequestFlowOperation Exception : ServiceUnavailable",
         0},
        {{"review.failAt=launch", "review.failCode=StoreNotFound"},
         "LaunchFlowOperation Exception : StoreNotFound",
         0},
    };
    for (const auto& [options, logged, launched] : cases) {
        LogCapture log;
        ServiceWorld world(options);
        auto& reviewer = world.world.CreateObject("Reviewer").AddComponent<Reviewer>();
        reviewer.service = &world.services->review();
        reviewer.StartRoutine(reviewer.Review());
        world.world.Step();
        // A single frame must not be enough to finish the flow.
        EXPECT_FALSE(reviewer.finished) << "the flow is asynchronous";
        world.StepUntil([&] { return reviewer.finished; });

        ASSERT_TRUE(reviewer.finished);
        // Searches for the part both messages share, so an additional error from the other step
        // would be noticed. The exact text is checked after it.
        EXPECT_EQ(log.CountContaining("Exception : ", LogType::Error), logged ? 1 : 0);
        if (logged) {
            EXPECT_EQ(log.Count(logged), 1) << logged;
        }
        EXPECT_EQ(world.services->offlineReview()->LaunchedCount(), launched);
    }
}

TEST(OfflineReview, EveryCodeNameReadsBack) {
    for (auto code :
         {ReviewErrorCode::NoError, ReviewErrorCode::ServiceUnavailable, ReviewErrorCode::StoreNotFound,
          ReviewErrorCode::InvalidRequest, ReviewErrorCode::NetworkError, ReviewErrorCode::InternalError})
        EXPECT_EQ(ReviewErrorCodeFromName(ReviewErrorCodeName(code)), code) << ReviewErrorCodeName(code);
    // An unknown name must give no value at all, so that a misspelt setting is not mistaken for
    // NoError.
    EXPECT_EQ(ReviewErrorCodeFromName("Unknown"), std::nullopt);
}

TEST(OfflineReview, LaunchWithoutARequestedInfoIsAnInvalidRequest) {
    ServiceWorld world;
    auto client = world.services->review().CreateClient();
    // This info was made by hand and not by a request. The refusal still arrives through the
    // operation, after some frames, and nothing is counted as launched.
    auto launch = client->LaunchReviewFlow(ReviewInfo{});
    world.StepUntil([&] { return launch->Done(); });
    EXPECT_EQ(launch->error, ReviewErrorCode::InvalidRequest);
    EXPECT_EQ(world.services->offlineReview()->LaunchedCount(), 0);
}

}  // namespace
