/*
 * Stores its own copy of each URL, repeats included, then logs it.
 */
#include "platform/services/url_opener.h"

#include "platform/log/log.h"

namespace engine {

void LoggingUrlOpener::Open(std::string_view url) {
    opened_.emplace_back(url);
    Log::Info("Open URL: " + std::string(url));
}

}  // namespace engine
