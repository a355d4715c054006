#pragma once
// What is wrong with a content file, and where: the file, the JSON pointer of
// the offending value and what was expected. Loaders collect every error of a
// file instead of stopping at the first, so one `validate` run shows them all.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

/// One fault in a content file.
struct ContentError {
    std::string file;     ///< path of the file, as the content files name it
    std::string pointer;  ///< JSON pointer of the value ("" for the whole file)
    std::string message;  ///< what was expected, or what is missing

    /// "file: /pointer: message"; the pointer reads "(file)" for the whole file.
    std::string ToString() const;
};

/// Errors of one load or check, in the order they were found.
class ContentErrors {
public:
    void Add(std::string_view file, std::string_view pointer, std::string message);
    bool empty() const { return errors_.empty(); }
    std::size_t size() const { return errors_.size(); }
    const std::vector<ContentError>& all() const { return errors_; }
    /// Writes every error to the engine log as an error line.
    void LogAll() const;
    /// True when some error's text (file, pointer and message) contains `fragment`.
    bool Contains(std::string_view fragment) const;
    void Append(const ContentErrors& other);

private:
    std::vector<ContentError> errors_;
    std::unordered_set<std::string> known_;  // ToString() of each, so a repeat is found at once
};

/// `token` escaped for a JSON pointer ("~" as "~0", "/" as "~1").
std::string EscapePointerToken(std::string_view token);
/// Appends "/" and `token`, escaped, to `pointer`.
void AppendPointerToken(std::string& pointer, std::string_view token);

}  // namespace engine
