// `bladeroute play --shots`: the run is drawn offscreen and pictures land in
// the folder (numbered ones on the clock, one as each level ends), and the
// drawing changes nothing in the game: the same levels end the same way in
// the same number of frames as without pictures.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/play_command.h"
#include "platform/log/log.h"
#include "platform/prefs/scratch_folder.h"

namespace {

std::string Summary(const app::PlayOptions& options) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(app::RunPlay(options), 0);
    std::istringstream out(::testing::internal::GetCapturedStdout());
    std::string line, last;
    while (std::getline(out, line)) last = line;
    nlohmann::json summary = nlohmann::json::parse(last, nullptr, false)["summary"];
    summary.erase("wallSeconds");  // the only figures that may differ: wall time
    summary.erase("framesPerSecond");
    return summary.dump();
}

bool IsPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[8] = {};
    in.read(header, 8);
    return in && std::string(header + 1, 3) == "PNG";
}

TEST(Shots, PicturesOfTheRunLandInTheFolderAndChangeNothingInTheGame) {
    engine::Log::SetStderrEnabled(false);
    engine::test::ScratchFolder folder;
    app::PlayOptions options;
    options.content = BR_CONTENT_DIR;
    options.levels = 1;
    options.json = true;
    options.save = folder.Path("plain.db");
    const std::string plain = Summary(options);

    options.save = folder.Path("pictured.db");
    options.shots = folder.Path("shots");
    options.shotEvery = 2;
    const std::string pictured = Summary(options);
    engine::Log::SetStderrEnabled(true);
    EXPECT_EQ(pictured, plain);

    const nlohmann::json summary = nlohmann::json::parse(plain);
    const double seconds = double(summary.value("frames", 0)) / 60;  // the run's clock, end screens included
    int numbered = 0;
    for (const auto& entry : std::filesystem::directory_iterator(options.shots)) {
        EXPECT_TRUE(IsPng(entry.path())) << entry.path();
        if (entry.path().filename().string().starts_with("shot-")) ++numbered;
    }
    // One at the start and one every two seconds after it.
    EXPECT_NEAR(numbered, int(seconds / 2) + 1, 1);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(options.shots) / "level-001-won.png"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(options.shots) / "shot-00001.png"));
}

}  // namespace
