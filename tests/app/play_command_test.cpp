// The program's main job on the shipped content: start-up counts every launch
// and brings up the stored level, and the save keeps what the run wrote.

#include <gtest/gtest.h>

#include "app/play_command.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/scratch_folder.h"

namespace {

app::PlayOptions JsonRun(const std::string& save) {
    app::PlayOptions options;
    options.save = save;
    options.content = BR_CONTENT_DIR;
    options.frames = 300;
    options.json = true;
    return options;
}

TEST(Play, EachRunCountsOneLaunchAndBringsUpTheStoredLevel) {
    engine::Log::SetStderrEnabled(false);
    engine::test::ScratchFolder folder;
    const std::string save = folder.Path("save.db");
    for (int launch = 1; launch <= 2; ++launch) {
        ::testing::internal::CaptureStdout();
        ASSERT_EQ(app::RunPlay(JsonRun(save)), 0);
        const std::string lines = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(lines.find(R"("name":"Level1")"), std::string::npos) << lines;  // the stored level came up
        EXPECT_EQ(engine::PreferenceStore::OpenFile(save)->GetInt("AppLaunchesCount"), launch);
    }
    engine::Log::SetStderrEnabled(true);
}

}  // namespace
