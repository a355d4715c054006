#pragma once
// Where content files come from: a folder on disk (the game's `content/`), or
// files held in memory (tests, benchmarks, tools). Paths are relative to the
// content root and use '/' ("scenes/Level1.json").

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ContentFiles {
public:
    virtual ~ContentFiles() = default;
    /// The text of `path`, or none when there is no such file.
    virtual std::optional<std::string> Read(std::string_view path) const = 0;
    /// Every file under `folder` ending in ".json", relative to the root, sorted.
    virtual std::vector<std::string> List(std::string_view folder) const = 0;
    /// How errors name `path` (the full path for files on disk).
    virtual std::string DisplayName(std::string_view path) const = 0;
};

/// Files under a folder on disk.
class FolderContentFiles final : public ContentFiles {
public:
    explicit FolderContentFiles(std::filesystem::path root) : root_(std::move(root)) {}
    std::optional<std::string> Read(std::string_view path) const override;
    std::vector<std::string> List(std::string_view folder) const override;
    std::string DisplayName(std::string_view path) const override;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

/// Files held in memory; `Set` adds or replaces one.
class MemoryContentFiles final : public ContentFiles {
public:
    void Set(std::string path, std::string text) { files_[std::move(path)] = std::move(text); }
    std::optional<std::string> Read(std::string_view path) const override;
    std::vector<std::string> List(std::string_view folder) const override;
    std::string DisplayName(std::string_view path) const override { return std::string(path); }

private:
    std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace engine
