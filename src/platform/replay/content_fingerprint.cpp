/*
 * Hashes the content files in path order, and compares two such lists in a single pass that relies
 * on that order.
 */
#include "platform/replay/content_fingerprint.h"

#include <algorithm>

#include "platform/replay/fnv_hash.h"

namespace engine {

std::vector<ContentFileHash> FingerprintContent(const ContentFiles& files) {
    std::vector<std::string> paths{"build_list.json"};
    for (const char* folder : {"assets", "templates", "scenes"}) {
        std::vector<std::string> found = files.List(folder);
        paths.insert(paths.end(), found.begin(), found.end());
    }
    // The folders are appended as listed, with templates ahead of scenes, so the whole list has to
    // be sorted for the merge in ContentDifferences to work.
    std::sort(paths.begin(), paths.end());
    std::vector<ContentFileHash> fingerprint;
    // A path whose read yields nothing is left out, so a comparison treats it like an absent file.
    for (std::string& path : paths)
        if (const std::optional<std::string> text = files.Read(path))
            fingerprint.push_back({std::move(path), FnvHash().Text(*text).value()});
    return fingerprint;
}

std::vector<std::string> ContentDifferences(const std::vector<ContentFileHash>& recorded,
                                            const std::vector<ContentFileHash>& current) {
    std::vector<std::string> lines;
    auto was = recorded.begin();
    auto is = current.begin();
    // Both lists are sorted by path: one merge pass pairs them up.
    while (was != recorded.end() || is != current.end()) {
        // The smaller path has no partner in the other list. Recorded a, c against current a, b
        // gives "b is new", then "c is missing".
        if (is == current.end() || (was != recorded.end() && was->path < is->path)) {
            lines.push_back(was++->path + " is missing");
        } else if (was == recorded.end() || is->path < was->path) {
            lines.push_back(is++->path + " is new");
        } else {
            if (was->hash != is->hash) lines.push_back(was->path + " changed");
            ++was, ++is;
        }
    }
    return lines;
}

}  // namespace engine
