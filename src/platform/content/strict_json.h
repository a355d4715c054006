#pragma once
// Reading content text as JSON, strictly and without recursion: a key written
// twice in one object is an error (silently keeping the last one hides typos),
// and nesting is capped so that no walk over the document, ours or the JSON
// library's, can run out of stack however the file is shaped.

#include <functional>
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

/// Hands over the elements of one array as each is read, instead of keeping
/// them in the document: a scene's objects are built one by one while the file
/// is read, so a large file never sits whole in memory as parsed values.
struct StreamedArray {
    std::string_view key;  ///< the array under this key of the top-level object
    /// Called with each element and its index; the element is dropped afterwards.
    std::function<void(std::size_t index, nlohmann::json& element)> take;
};

/// The document in `text`, or none with `error` set. Arrays and objects nest
/// at most `maxDepth` deep (the top-level value is depth 1). Time and memory
/// are linear in the length of `text`. With `streamed`, that array is left
/// empty in the document and its elements go to `streamed->take`.
std::optional<nlohmann::json> ParseStrictJson(std::string_view text, int maxDepth, StrictJsonError& error,
                                              const StreamedArray* streamed = nullptr);

/// At most `limit` bytes of `text`, cut at a character boundary, with "..." when cut.
std::string Excerpt(std::string_view text, std::size_t limit = 40);

}  // namespace engine
