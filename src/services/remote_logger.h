#pragma once
// Field diagnosis: while switched on, every line the game logs on the main
// thread is queued and sent to a web endpoint in batches of up to ten, as the
// query of a plain GET together with the device's identifier:
//
//   <endpoint>?deviceId=<id>&p0=<line>&p1=<line>...
//
// One request is in flight at a time and lines go out in the order they were
// logged; a batch that fails is not sent again. The switch is stored
// ("remoteLogger"), so logging resumes at the next start. The object lives
// across scene loads; the endpoint, the request timeout and the queue bound
// come from the service settings.
//
// A player never pays for a slow or dead endpoint: the queue holds at most
// `maxQueuedLines` lines (the oldest go first, and the next batch says how
// many were lost), a request that does not answer is given up after its timeout,
// and what the logger logs about its own failures never enters the queue.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "core/ring_queue.h"
#include "core/singleton.h"
#include "platform/log/log.h"
#include "platform/routine/routine.h"
#include "platform/scene/event.h"

namespace engine {
class HttpClient;
struct HttpRequest;
}  // namespace engine

namespace game {

class RemoteLogger : public Singleton<RemoteLogger> {
    ENGINE_COMPONENT(RemoteLogger)
public:
    static constexpr int maxParams = 10;  ///< lines per request at most
    static constexpr std::string_view warning = "Warning: ";
    static constexpr std::string_view error = "Error: ";
    static constexpr std::string_view exception = "Exception: ";
    static constexpr std::string_view n = "\n";
    static constexpr std::string_view deviceId = "?deviceId=";
    static constexpr std::string_view p0 = "&p0=";  ///< the first line's key; built through `p`
    static constexpr std::string_view p = "&p";
    static constexpr std::string_view equal = "=";

    std::string googleScriptUrl;     ///< base URL of the endpoint; taken from the service settings
    RingQueue<std::string> logs;     ///< lines waiting to be sent, oldest first
    engine::RoutineHandle sendLogs;  ///< the running send routine, if any

    std::size_t maxQueuedLines = 1000;  ///< queue bound; from the settings ("remoteLog.maxQueuedLines")
    double requestTimeout = 10.0;       ///< real seconds before a request is given up; from the settings

    /// Stored "remoteLogger" (0 when absent) equals 1.
    static bool IsLoggerEnabled();
    /// Stores 1, starts capturing and sending, logs "Remote Logger - Enabled" (which is sent too).
    void EnableLogger();
    /// Stores 0, stops capturing and sending, logs "Remote Logger - Disabled". Queued lines stay
    /// queued and go out after the next enable.
    void DisableLogger();
    /// Captures the log and starts the send routine; no-op while the routine runs.
    void StartSendLogs();
    /// Queues one line for a message of the engine log (asserts queue nothing). Main thread only:
    /// lines logged on other threads, and the logger's own reports, are passed over.
    void HandleLog(std::string_view logString, std::string_view stackTrace, engine::LogType type);
    /// The endpoint's own form: ASCII letters and digits as they are, the space as "+", every other
    /// UTF-16 code unit as "%" and at least two lowercase hex digits ("\n" %0a, "é" %e9, "中" %4e2d).
    static std::string UrlEncode(std::string_view text);
    /// `UrlEncode(text)` appended to `out`.
    static void AppendUrlEncoded(std::string& out, std::string_view text);

    /// Lines lost (dropped at the bound, or in batches that were not delivered) that no delivered
    /// batch has reported yet; the next batch's first line gives the count.
    std::size_t lostLines() const { return lost_; }
    /// The URL of the batch in flight or last sent (empty before the first).
    const std::string& lastUrl() const { return url_; }

    /// Takes the settings, stays across loads, resumes logging when the switch is stored on.
    void Awake() override;
    /// Gives up a request still in flight.
    void OnDestroy() override;

private:
    engine::Routine SendLogs();
    engine::HttpClient* Http() const;
    void TakeSettings();
    void Queue(std::string line);
    /// Writes the next batch's URL into `url_`, taking its lines from the queue.
    void BuildBatchUrl();
    void AppendParam(int index, std::string_view line);
    void NoteOutcome(const engine::HttpRequest& request);
    void LostBatch();
    void ReleaseRequest();
    void ReportEmptyUrl();
    /// Logs `text` without it coming back into the queue.
    void LogOwn(engine::LogType type, std::string_view text);

    engine::Subscription onLogMessage_;
    std::shared_ptr<const engine::HttpRequest> request_;
    std::string url_;                   // kept across batches, so building one does not allocate once warm
    std::string scratch_;               // the lost-lines notice
    std::size_t lost_ = 0;              // lines lost: dropped at the bound or in batches not delivered
    std::size_t batchLines_ = 0;        // queued lines the batch in flight carries
    std::size_t batchReportsLost_ = 0;  // the lost count its notice gives
    bool reportingOwn_ = false;
    bool failing_ = false;  // the last batch failed; its failure was logged once
    std::thread::id mainThread_;
};

}  // namespace game
