/*
 * Implements two sources of content text behind one interface: a directory tree on disk and a map
 * in memory. In both, List gives sorted, root-relative '/' paths that can go straight to Read on
 * the same object.
 */
#include "platform/content/content_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> FolderContentFiles::Read(std::string_view path) const {
    std::ifstream file(root_ / std::filesystem::path(path), std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> FolderContentFiles::List(std::string_view folder) const {
    std::vector<std::string> found;
    // With an error code the iterator reports failure instead of throwing, so a missing folder
    // gives an empty list.
    std::error_code error;
    const std::filesystem::path base = root_ / std::filesystem::path(folder);
    for (std::filesystem::recursive_directory_iterator it(base, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".json")
            found.push_back(it->path().lexically_relative(root_).generic_string());
    }
    // Directory iteration has no specified order.
    std::sort(found.begin(), found.end());
    return found;
}

std::string FolderContentFiles::DisplayName(std::string_view path) const {
    return (root_ / std::filesystem::path(path)).lexically_normal().string();
}

std::optional<std::string> MemoryContentFiles::Read(std::string_view path) const {
    auto found = files_.find(path);
    if (found == files_.end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> MemoryContentFiles::List(std::string_view folder) const {
    std::vector<std::string> found;
    // The slash keeps "scenes" from matching "scenes2/Level1.json". The map's key order already
    // sorts the result.
    const std::string prefix = std::string(folder) + "/";
    for (const auto& [path, text] : files_)
        if (path.starts_with(prefix) && path.ends_with(".json")) found.push_back(path);
    return found;
}

}  // namespace engine
