#pragma once
// Sockets on 127.0.0.1 for HTTP tests: a server thread that answers every
// connection with one canned response, and a socket that accepts the
// connection but never says a word.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace engine::test {

/// A listening socket on 127.0.0.1 at a port the system picks.
class ListeningSocket {
public:
    ListeningSocket() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~ListeningSocket() {
        if (fd_ >= 0) close(fd_);
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    int fd() const { return fd_; }
    /// 0 when the socket could not be set up.
    int port() const { return port_; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

/// Answers each connection with `response` (status line, headers and body), then closes it.
class LocalHttpServer {
public:
    explicit LocalHttpServer(std::string response) : response_(std::move(response)) {
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
    }

    std::string Url(const std::string& path = "/") const { return socket_.Url(path); }
    int port() const { return socket_.port(); }
    /// Connections answered so far.
    int served() const { return served_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd waiting{socket_.fd(), POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) continue;
            const int client = accept(socket_.fd(), nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            send(client, response_.data(), response_.size(), MSG_NOSIGNAL);
            close(client);
            ++served_;
        }
    }

    ListeningSocket socket_;
    std::string response_;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

}  // namespace engine::test
