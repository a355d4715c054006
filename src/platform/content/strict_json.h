#pragma once
// Reading content text as JSON, strictly and without recursion: a key written
// twice in one object is an error (silently keeping the last one hides typos),
// and nesting is capped so that no walk over the document, ours or the JSON
// library's, can run out of stack however the file is shaped.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Why a text is not acceptable JSON, and where.
struct StrictJsonError {
    std::string pointer;  ///< JSON pointer of the offending value; "" for the whole text
    std::string message;  ///< "not valid JSON: ...", "duplicate key 'x'", "nested deeper than N"
};

/// The document in `text`, or none with `error` set. Arrays and objects nest
/// at most `maxDepth` deep (the top-level value is depth 1). Time and memory
/// are linear in the length of `text`.
std::optional<nlohmann::json> ParseStrictJson(std::string_view text, int maxDepth, StrictJsonError& error);

/// At most `limit` bytes of `text`, cut at a character boundary, with "..." when cut.
std::string Excerpt(std::string_view text, std::size_t limit = 40);

}  // namespace engine
