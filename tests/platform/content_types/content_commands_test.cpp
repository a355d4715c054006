// `bladeroute validate` says which files it read and refuses an empty build
// list; `bladeroute play` on broken content stops before the first frame with
// the errors and exit code 2.

#include <gtest/gtest.h>

#include <fstream>

#include "app/content_commands.h"
#include "app/play_command.h"
#include "platform/log/log.h"
#include "platform/prefs/scratch_folder.h"

namespace {

/// A copy of the shipped content in a scratch folder, to break one file of.
struct ContentCopy {
    // Declared before root, because members are initialised in this order and root asks folder for
    // its path.
    engine::test::ScratchFolder folder;
    std::filesystem::path root = folder.Path("content");
    // Without the recursive option copy would take just the files at the top of the directory and
    // leave scenes, templates and assets behind.
    ContentCopy() { std::filesystem::copy(BR_CONTENT_DIR, root, std::filesystem::copy_options::recursive); }
    void Write(const std::string& path, const std::string& text) const { std::ofstream(root / path) << text; }
};

struct Validated {
    int exitCode;
    std::string out;
};

Validated Validate(const ContentCopy& copy, const std::vector<std::string>& paths) {
    ::testing::internal::CaptureStdout();
    // Runs while stdout is captured; reading the capture afterwards also ends it, so the failure
    // text of the expectations prints normally.
    const int exitCode = app::RunValidate(copy.root.string(), paths);
    return {exitCode, ::testing::internal::GetCapturedStdout()};
}

TEST(ValidateCommand, NamesEveryFileItRead) {
    ContentCopy copy;
    const Validated one = Validate(copy, {(copy.root / "scenes/Level1.json").string()});
    EXPECT_EQ(one.exitCode, 0) << one.out;
    for (const char* file :
         {"scenes/Level1.json", "templates/enemies/MeleeEnemy.json", "assets/progression/default.json"})
        EXPECT_NE(one.out.find("checked " + (copy.root / file).string() + "\n"), std::string::npos)
            << file << "\n"
            << one.out;
    EXPECT_EQ(one.out.find("Level2.json"), std::string::npos) << "only what Level1 uses";

    // An empty path list falls back to the build list, as the next test shows by emptying that
    // file.
    const Validated all = Validate(copy, {});
    EXPECT_EQ(all.exitCode, 0) << all.out;
    EXPECT_TRUE(all.out.starts_with("checked ")) << all.out;
    EXPECT_NE(all.out.find(" is sound"), std::string::npos) << all.out;
}

TEST(ValidateCommand, AnEmptyBuildListFails) {
    ContentCopy copy;
    // Opening an ofstream truncates, so this text replaces the copied build list and does not add
    // to it.
    copy.Write("build_list.json", R"({"scenes": []})");
    const Validated result = Validate(copy, {});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("build_list.json: /scenes: expected at least one scene"), std::string::npos)
        << result.out;
}

TEST(PlayCommand, BrokenContentStopsBeforeTheFirstFrameWithCodeTwo) {
    ContentCopy copy;
    copy.Write("templates/markers/Broken.json", R"({"name": "B", "name": "C"})");
    app::PlayOptions options;
    options.content = copy.root.string();
    options.save = copy.folder.Path("save.db");
    options.levels = 1;
    options.quiet = true;
    // Capturing starts before the run, so that the error can be counted while stderr is switched
    // off.
    engine::LogCapture log;
    engine::Log::SetStderrEnabled(false);
    const int exitCode = app::RunPlay(options);
    engine::Log::SetStderrEnabled(true);
    EXPECT_EQ(exitCode, 2);
    // Exactly one report is required: zero means the error was lost, two that the same fault was
    // reported twice.
    EXPECT_EQ(log.CountContaining("templates/markers/Broken.json: /name: duplicate key 'name'",
                                  engine::LogType::Error),
              1);
}

}  // namespace
