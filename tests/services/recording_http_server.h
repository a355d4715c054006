#pragma once
// An HTTP server on 127.0.0.1 for the remote logger's tests: it notes the
// request target of every GET ("/log?deviceId=...") and either answers 200 or
// keeps the connection open without a word, as a hung endpoint does.

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/local_server.h"

namespace game::test {

class RecordingHttpServer {
public:
    enum class Mode { Answer, Silent };

    explicit RecordingHttpServer(Mode mode = Mode::Answer) : mode_(mode) {
        thread_ = std::thread([this] { Serve(); });
    }
    ~RecordingHttpServer() {
        stop_ = true;
        thread_.join();
        for (int client : silentClients_) close(client);
    }
    RecordingHttpServer(const RecordingHttpServer&) = delete;
    RecordingHttpServer& operator=(const RecordingHttpServer&) = delete;

    std::string Url(const std::string& path = "/") const { return socket_.Url(path); }
    /// Request targets in the order they came, path and query as sent.
    std::vector<std::string> Targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    /// Connections accepted and read so far (answered or not).
    int accepted() const { return accepted_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd waiting{socket_.fd(), POLLIN, 0};
            if (poll(&waiting, 1, 10) <= 0) continue;
            const int client = accept(socket_.fd(), nullptr, nullptr);
            if (client < 0) continue;
            Record(ReadHead(client));
            ++accepted_;  // after the record, so a caller that sees the count finds the target
            if (mode_ == Mode::Silent) {
                silentClients_.push_back(client);  // held open until the server goes
                continue;
            }
            static constexpr std::string_view kOk =
                "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            send(client, kOk.data(), kOk.size(), MSG_NOSIGNAL);
            close(client);
        }
    }
    /// The request line and headers; gives up when the server stops (a client that is not polled
    /// may connect and send nothing).
    std::string ReadHead(int client) const {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd readable{client, POLLIN, 0};
            if (poll(&readable, 1, 10) <= 0) continue;
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        return head;
    }
    void Record(const std::string& head) {
        if (head.empty()) return;
        // "GET <target> HTTP/1.1"
        const std::size_t start = head.find(' ') + 1;
        const std::size_t end = head.find(' ', start);
        std::lock_guard lock(mutex_);
        targets_.push_back(head.substr(start, end - start));
    }

    engine::test::ListeningSocket socket_;
    Mode mode_;
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::vector<int> silentClients_;  // server thread only
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

}  // namespace game::test
