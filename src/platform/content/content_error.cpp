/*
 * Gathers content faults without repeats and builds the JSON pointers that locate them. Errors
 * enter the list through Add, also when Append merges another list, and the text from ToString
 * serves as identity, log line and search target alike.
 */
#include "platform/content/content_error.h"

#include <fmt/format.h>

#include "platform/log/log.h"

namespace engine {

std::string ContentError::ToString() const {
    return fmt::format("{}: {}: {}", file, pointer.empty() ? "(file)" : pointer, message);
}

void ContentErrors::Add(std::string_view file, std::string_view pointer, std::string message) {
    // A template used by many objects reports its faults once.
    ContentError error{std::string(file), std::string(pointer), std::move(message)};
    // Runs before the move below, which empties `error`. The same message at another pointer
    // counts as a new error.
    if (!known_.insert(error.ToString()).second) return;
    errors_.push_back(std::move(error));
}

void ContentErrors::LogAll() const {
    for (const ContentError& error : errors_) Log::Error(error.ToString());
}

bool ContentErrors::Contains(std::string_view fragment) const {
    for (const ContentError& error : errors_)
        if (error.ToString().find(fragment) != std::string::npos) return true;
    return false;
}

void ContentErrors::Append(const ContentErrors& other) {
    for (const ContentError& error : other.errors_) Add(error.file, error.pointer, error.message);
}

std::string EscapePointerToken(std::string_view token) {
    std::string escaped;
    escaped.reserve(token.size());
    for (char c : token) {
        // One pass over the input keeps the added "~" from being escaped again: "a/b~c" becomes
        // "a~1b~0c".
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return escaped;
}

void AppendPointerToken(std::string& pointer, std::string_view token) {
    // Added even for an empty token, since "/" points to the key "" while "" means the whole
    // document.
    pointer += '/';
    if (token.find_first_of("~/") == std::string_view::npos)
        pointer += token;
    else
        pointer += EscapePointerToken(token);
}

}  // namespace engine
