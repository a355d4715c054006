#pragma once
// The app store's in-app review flow: ask the store for a review sheet, then
// show it. Both steps complete in a later frame; a step routine waits on
// `Done()` of the operation it holds.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Outcomes the review service reports, logged by name (`ReviewErrorCodeName`).
enum class ReviewErrorCode {
    NoError,
    ServiceUnavailable,  ///< the device has no review service
    StoreNotFound,       ///< no store application installed
    InvalidRequest,      ///< launched without a fresh review info
    NetworkError,
    InternalError,
};

/// "NoError", "ServiceUnavailable", ... (the enumerator's own name).
std::string_view ReviewErrorCodeName(ReviewErrorCode code);
/// The code named `name`; nothing for an unknown name.
std::optional<ReviewErrorCode> ReviewErrorCodeFromName(std::string_view name);

/// What a successful request hands to the launch.
struct ReviewInfo {
    std::string token;  ///< opaque to the game
};

/// One asynchronous step of the flow; filled in by the service.
struct ReviewOperation {
    bool done = false;  ///< true from the frame it completed in
    ReviewErrorCode error = ReviewErrorCode::NoError;
    std::optional<ReviewInfo> info;  ///< set by a successful request only

    bool Done() const { return done; }
    bool Failed() const { return done && error != ReviewErrorCode::NoError; }
};

/// The client the game creates for one review sequence.
class ReviewClient {
public:
    virtual ~ReviewClient() = default;
    /// Asks the store for a review sheet; completes in a later frame.
    virtual std::shared_ptr<const ReviewOperation> RequestReviewFlow() = 0;
    /// Shows the sheet described by `info`; completes in a later frame.
    virtual std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    /// A client bound to this service; it must not outlive the service.
    virtual std::unique_ptr<ReviewClient> CreateClient() = 0;
    /// Start of a frame: completes the operations whose time has come.
    virtual void Update(double realTimeSeconds) = 0;
};

}  // namespace engine
