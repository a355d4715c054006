/*
 * Fetches http and https URLs by GET through one libcurl multi handle that moves on each time Poll
 * is called. Get hands the caller a shared request record and keeps a Transfer, which owns the
 * matching easy handle and appends the body to that record as data arrives. Poll marks finished
 * and refused requests done and then drops their transfers; Release is the other way a request
 * ends, when the caller gives up on it. A refused request also waits for Poll, so its caller sees
 * it complete the same way as one that reached the network.
 */
#include "platform/services/curl_http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <utility>

namespace engine {

namespace {

constexpr std::size_t kReservedTransfers = 8;

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

// Rounds to the nearest millisecond, but never below 1, because libcurl takes 0 as "no limit" or
// "use the default": 0.0002 s gives 1 and 2.5 s gives 2500.
long Milliseconds(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0 + 0.5)); }

// `prefix` must already be lower case, since only `text` is folded.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::string_view HttpErrorName(HttpError error) {
    // Indexed by the enum's value, so the order here must follow the declaration of HttpError.
    static constexpr std::array<std::string_view, 8> kNames{
        "None", "BadUrl", "Timeout", "CannotConnect", "HttpStatus", "BodyTooLarge", "Transfer", "Released"};
    const auto index = static_cast<std::size_t>(error);
    return index < kNames.size() ? kNames[index] : "Unknown";
}

/// One request and the libcurl handle that carries it.
struct CurlHttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    bool attached = false;  // added to the multi handle
    bool refused = false;   // never started; completes with `refusal` at the next poll
    HttpError refusal = HttpError::None;
    const char* refusalMessage = "";
    bool bodyTooLarge = false;
    std::size_t maxBodyBytes = 0;
    // libcurl holds a pointer to this buffer while the handle is in use; it stays put because each
    // Transfer lives on the heap, whatever the list does.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // libcurl wants an easy handle out of the multi handle before it is cleaned up, so Remove has
    // to run before an attached transfer is destroyed.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

std::size_t CurlHttpClient::WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Tested before appending, so the body stays within the cap: with a cap of 1000 and 900 bytes
    // held, a chunk of 100 fits and one of 101 ends the transfer.
    if (transfer.request->body.size() + bytes > transfer.maxBodyBytes) {
        transfer.bodyTooLarge = true;
        return 0;  // anything short of `bytes` ends the transfer with a write error
    }
    transfer.request->body.append(data, bytes);
    return bytes;
}

CurlHttpClient::CurlHttpClient(const HttpSettings& settings) : settings_(settings) {
    // Not thread-safe in libcurl, so done once for the process.
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    transfers_.reserve(kReservedTransfers);
}

CurlHttpClient::~CurlHttpClient() {
    // The order matters to libcurl: easy handles leave the multi handle, then are cleaned up with
    // their transfers, and the multi handle goes last.
    for (auto& transfer : transfers_) Remove(*transfer);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

bool CurlHttpClient::IsAcceptedUrl(std::string_view url) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (!StartsWithIgnoringCase(url, scheme)) continue;
        const std::string_view rest = url.substr(scheme.size());
        return !rest.empty() && rest.front() != '/' &&
               rest.find_first_of(" \t\r\n") == std::string_view::npos;
    }
    return false;
}

std::shared_ptr<const HttpRequest> CurlHttpClient::Get(std::string_view url, double timeoutSeconds) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::make_shared<HttpRequest>();
    transfer->request->url = url;
    transfer->maxBodyBytes = settings_.maxBodyBytes;
    // Shares the object the transfer writes to, but as const, so the caller can watch it and not
    // change it. Taken here because `transfer` is moved from below.
    std::shared_ptr<const HttpRequest> request = transfer->request;
    if (!IsAcceptedUrl(url)) {
        Refuse(*transfer, HttpError::BadUrl, "only http and https URLs are fetched");
        transfers_.push_back(std::move(transfer));
        return request;
    }
    StartTransfer(std::move(transfer), timeoutSeconds > 0 ? timeoutSeconds : settings_.defaultTimeoutSeconds);
    return request;
}

void CurlHttpClient::StartTransfer(std::unique_ptr<Transfer> transfer, double timeoutSeconds) {
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    // Still valid after the move, which hands over ownership without moving the Transfer. Listing
    // it before the checks lets Poll complete a failed start too.
    Transfer* self = transfer.get();
    transfers_.push_back(std::move(transfer));
    if (!easy || !multi_) {
        Refuse(*self, HttpError::Transfer, "could not start the transfer");
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, self->request->url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Redirects stay within http and https too: a server cannot send us to file://.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Signals would interrupt the game's main thread on a timeout.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(timeoutSeconds));
    // Connecting gets no longer than the whole transfer: with 3 s overall and 10 s allowed for
    // connecting, both limits are 3 s.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     Milliseconds(std::min(timeoutSeconds, settings_.connectTimeoutSeconds)));
    // An empty proxy also ignores the proxy environment variables: the settings decide.
    curl_easy_setopt(easy, CURLOPT_PROXY, settings_.proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, self);
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, self);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, self->errorBuffer);
    if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
        Refuse(*self, HttpError::Transfer, "could not start the transfer");
        return;
    }
    self->attached = true;
}

void CurlHttpClient::Poll() {
    // Refused transfers are listed as well, so an empty list also means no refusal is waiting.
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        const CURLcode result = message->data.result;  // read before the handle leaves the multi
        if (transfer) Finish(*transfer, result);
    }
    if (anyRefused_) {
        anyRefused_ = false;
        for (auto& transfer : transfers_) {
            if (!transfer->refused) continue;
            HttpRequest& request = *transfer->request;
            request.done = true;
            request.error = transfer->refusal;
            request.message = transfer->refusalMessage;
        }
    }
    // Erasing waits until both loops are over, because Finish still works on the Transfer and its
    // handle. The request itself lives on through the caller's pointer.
    std::erase_if(transfers_,
                  [](const std::unique_ptr<Transfer>& transfer) { return transfer->request->done; });
}

void CurlHttpClient::Finish(Transfer& transfer, int curlCode) {
    HttpRequest& request = *transfer.request;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &request.statusCode);
    Remove(transfer);
    request.done = true;
    const auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_OK) {
        // To libcurl a 404 is a successful exchange, so it arrives here as CURLE_OK and becomes an
        // error by its status; the body received with it is kept.
        if (request.statusCode >= 400) {
            request.error = HttpError::HttpStatus;
            request.message = fmt::format("HTTP status {}", request.statusCode);
        }
        return;
    }
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            request.error = HttpError::Timeout;
            break;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            request.error = HttpError::CannotConnect;
            break;
        // Can come from a redirect to a scheme outside the allowed two, even though Get checked
        // the first URL.
        case CURLE_UNSUPPORTED_PROTOCOL:
            request.error = HttpError::BadUrl;
            break;
        case CURLE_WRITE_ERROR:
            // The short count from WriteBody surfaces as a write error; the flag tells the size
            // cap from other write failures.
            request.error = transfer.bodyTooLarge ? HttpError::BodyTooLarge : HttpError::Transfer;
            break;
        default:
            request.error = HttpError::Transfer;
            break;
    }
    request.message = transfer.bodyTooLarge
                          ? fmt::format("response longer than {} bytes", transfer.maxBodyBytes)
                      : transfer.errorBuffer[0] != '\0' ? std::string(transfer.errorBuffer)
                                                        : std::string(curl_easy_strerror(code));
}

// Only records the outcome; Poll copies it into the request. `message` is kept as a bare pointer,
// so it must outlive the transfer, as a string literal does.
void CurlHttpClient::Refuse(Transfer& transfer, HttpError error, const char* message) {
    transfer.refused = true;
    transfer.refusal = error;
    transfer.refusalMessage = message;
    anyRefused_ = true;
}

// Clearing the flag makes a second call harmless, and a transfer that never joined the multi
// handle is skipped.
void CurlHttpClient::Remove(Transfer& transfer) {
    if (transfer.attached) curl_multi_remove_handle(Multi(multi_), transfer.easy);
    transfer.attached = false;
}

void CurlHttpClient::Release(const std::shared_ptr<const HttpRequest>& request) {
    if (!request) return;
    const auto found = std::find_if(
        transfers_.begin(), transfers_.end(),
        [&](const std::unique_ptr<Transfer>& transfer) { return transfer->request.get() == request.get(); });
    // Poll has already dropped a completed request, so releasing one ends here and leaves its
    // result as it was.
    if (found == transfers_.end()) return;
    Remove(**found);
    HttpRequest& stopped = *(*found)->request;
    if (!stopped.done) {
        // Completes at once rather than at the next Poll, which will no longer find this transfer.
        stopped.done = true;
        stopped.error = HttpError::Released;
        stopped.message = "released before it completed";
    }
    transfers_.erase(found);
}

// Includes refused transfers until the next Poll drops them.
std::size_t CurlHttpClient::InFlightCount() const { return transfers_.size(); }

}  // namespace engine
