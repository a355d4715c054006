#pragma once
// The embedded review flow: no store, no sheet. Each step completes after the
// configured latency, at the start of a later frame; the step chosen in the
// settings fails with the chosen code, every other step succeeds.

#include <memory>

#include "platform/services/deferred_calls.h"
#include "platform/services/review_service.h"
#include "platform/services/service_settings.h"

namespace engine {

class OfflineReviewService final : public ReviewService {
public:
    explicit OfflineReviewService(const ReviewSettings& settings);

    std::unique_ptr<ReviewClient> CreateClient() override;
    void Update(double realTimeSeconds) override { calls_.Update(realTimeSeconds); }

    /// Makes later steps fail at `failAt` with `code` (tests, the developer window).
    void SetFailure(ReviewSettings::FailAt failAt, ReviewErrorCode code);
    /// Number of sheets that reached the screen.
    int LaunchedCount() const { return launched_; }

private:
    class Client;
    /// Queues the completion of one step; a failing step reports `code`
    /// (the configured one by default).
    std::shared_ptr<const ReviewOperation> Complete(bool failing, bool request);
    std::shared_ptr<const ReviewOperation> Complete(bool failing, bool request, ReviewErrorCode code);

    ReviewSettings settings_;
    DeferredCalls calls_;
    int nextToken_ = 0;
    int launched_ = 0;
};

}  // namespace engine
