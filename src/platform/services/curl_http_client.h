#pragma once
// The HTTP client on libcurl's multi interface: every transfer moves on in
// `Poll`, which never waits on a socket.

#include <memory>
#include <vector>

#include "platform/services/http_client.h"
#include "platform/services/service_settings.h"

namespace engine {

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(const HttpSettings& settings);
    /// Stops every transfer still under way.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<const HttpRequest> Get(std::string_view url, double timeoutSeconds = 0) override;
    void Release(const std::shared_ptr<const HttpRequest>& request) override;
    void Poll() override;
    std::size_t InFlightCount() const override;

    /// True when `url` is an http or https URL with a host (case of the scheme ignored).
    static bool IsAcceptedUrl(std::string_view url);

private:
    struct Transfer;

    void StartTransfer(std::unique_ptr<Transfer> transfer, double timeoutSeconds);
    void Finish(Transfer& transfer, int curlCode);
    void Refuse(Transfer& transfer, HttpError error, const char* message);
    static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user);
    void Remove(Transfer& transfer);

    HttpSettings settings_;
    void* multi_ = nullptr;  // CURLM*, kept out of the header
    std::vector<std::unique_ptr<Transfer>> transfers_;
    bool anyRefused_ = false;  // a refused URL waits for the next poll to complete
};

}  // namespace engine
