#pragma once
// Opening a URL outside the game (the store page). Headless runs only log
// it; the window build may hand it to the desktop.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Asks the platform to open `url`; returns at once, whatever happens.
    virtual void Open(std::string_view url) = 0;
};

/// Writes "Open URL: <url>" to the log and remembers the URL.
class LoggingUrlOpener final : public UrlOpener {
public:
    void Open(std::string_view url) override;
    /// Every URL opened so far, oldest first.
    const std::vector<std::string>& Opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
