#pragma once
// Plain HTTP GET for the game (the remote logger's batches). A request runs
// in the background and never blocks a frame: the client is polled once per
// frame, and a routine waits for `Done()`:
//
//   auto request = http.Get(url, 10.0);
//   co_await WaitForRequest(request);
//   http.Release(request);
//
// Only http and https URLs are accepted; anything else completes with
// `HttpError::BadUrl` without touching the network.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/routine/routine.h"

namespace engine {

/// Why a request ended without a usable answer.
enum class HttpError {
    None,
    BadUrl,         ///< not an http or https URL
    Timeout,        ///< the whole transfer took longer than its timeout
    CannotConnect,  ///< refused, unreachable or the name did not resolve
    HttpStatus,     ///< the server answered with a status of 400 or more
    BodyTooLarge,   ///< the answer was longer than the configured limit
    Transfer,       ///< any other failure on the way
    Released,       ///< released before it completed
};

/// "None", "BadUrl", ... (the enumerator's own name).
std::string_view HttpErrorName(HttpError error);

/// One GET request as the game sees it; the client fills it in.
struct HttpRequest {
    std::string url;
    bool done = false;  ///< true from the poll that completed it
    HttpError error = HttpError::None;
    long statusCode = 0;  ///< the server's status; 0 when none came
    std::string body;     ///< the answer's body, up to the size limit
    std::string message;  ///< what went wrong, for a log line; empty on success

    bool Done() const { return done; }
    /// Done with a status below 400.
    bool Succeeded() const { return done && error == HttpError::None; }
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    /// Starts a GET of `url` that fails with `Timeout` after `timeoutSeconds`
    /// of real time (0: the configured default). Returns at once; the request
    /// completes in a later poll.
    virtual std::shared_ptr<const HttpRequest> Get(std::string_view url, double timeoutSeconds = 0) = 0;
    /// Stops a request still under way (it reads as done with `Released`) and
    /// frees what it holds. No-op for a request already released.
    virtual void Release(const std::shared_ptr<const HttpRequest>& request) = 0;
    /// Once per frame: moves transfers on without waiting and completes the
    /// finished ones. Costs nothing while no request is under way.
    virtual void Poll() = 0;
    /// Requests started and neither completed nor released.
    virtual std::size_t InFlightCount() const = 0;
};

/// For a routine: resumes in the first frame where `request` is done.
inline auto WaitForRequest(std::shared_ptr<const HttpRequest> request) {
    return WaitUntil([request = std::move(request)] { return request->Done(); });
}

}  // namespace engine
