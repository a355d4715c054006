/*
 * Simulates the store's review flow on top of DeferredCalls. A Client turns each step into a call
 * to Complete, which returns an unfinished operation at once and posts the work that fills it in.
 * That work runs inside a later Update, so operations stay unfinished unless Update is called.
 */
#include "platform/services/offline_review_service.h"

#include <string>

namespace engine {

class OfflineReviewService::Client final : public ReviewClient {
public:
    // Clients hold only a reference; settings, queue and counters are shared by all clients of one
    // service.
    explicit Client(OfflineReviewService& service) : service_(service) {}

    std::shared_ptr<const ReviewOperation> RequestReviewFlow() override {
        return service_.Complete(service_.settings_.failAt == ReviewSettings::FailAt::Request, true);
    }
    std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override {
        // A sheet needs the info of a request that worked, as the store's own does.
        if (info.token.empty()) return service_.Complete(true, false, ReviewErrorCode::InvalidRequest);
        return service_.Complete(service_.settings_.failAt == ReviewSettings::FailAt::Launch, false);
    }

private:
    OfflineReviewService& service_;
};

OfflineReviewService::OfflineReviewService(const ReviewSettings& settings) : settings_(settings) {}

std::unique_ptr<ReviewClient> OfflineReviewService::CreateClient() { return std::make_unique<Client>(*this); }

// Affects steps started afterwards. Whether a step fails, and with which code, is fixed when it is
// queued.
void OfflineReviewService::SetFailure(ReviewSettings::FailAt failAt, ReviewErrorCode code) {
    settings_.failAt = failAt;
    settings_.failCode = code;
}

std::shared_ptr<const ReviewOperation> OfflineReviewService::Complete(bool failing, bool request) {
    return Complete(failing, request, settings_.failCode);
}

std::shared_ptr<const ReviewOperation> OfflineReviewService::Complete(bool failing, bool request,
                                                                      ReviewErrorCode code) {
    auto operation = std::make_shared<ReviewOperation>();
    // A failure configured as NoError would read as success with no info: report it as internal.
    if (failing && code == ReviewErrorCode::NoError) code = ReviewErrorCode::InternalError;
    // The lambda shares ownership of the operation, so it can be filled in even if the caller has
    // dropped its pointer.
    calls_.Post(settings_.latencySeconds, [this, operation, failing, request, code] {
        operation->done = true;
        if (failing) {
            operation->error = code;
        } else if (request) {
            // Tokens start at "offline-review-1" and are never empty, which is what
            // LaunchReviewFlow checks for.
            operation->info = ReviewInfo{"offline-review-" + std::to_string(++nextToken_)};
        } else {
            // Counted on completion, so a launch still waiting is not included.
            ++launched_;
        }
    });
    return operation;
}

}  // namespace engine
