// Every input that ever broke the content fuzz target (fuzz/content_fuzz.cpp),
// loaded the same way: each must end in errors or a built scene, never a crash.
// A new finding goes into fuzz_inputs/ under a name that says what it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content_input.h"
#include "platform/log/log.h"

namespace {

TEST(ContentFuzzFindings, EveryKeptInputEndsInErrorsNotACrash) {
    const std::filesystem::path folder =
        std::filesystem::path(BR_SOURCE_DIR) / "tests/platform/content_types/fuzz_inputs";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == "README") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        engine::Log::SetStderrEnabled(false);
        const engine::ContentErrors errors = fuzz::LoadContentInput(bytes.str(), BR_CONTENT_DIR);
        engine::Log::SetStderrEnabled(true);
        EXPECT_FALSE(errors.empty()) << entry.path().filename() << " was broken content and must say so";
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "no kept inputs under " << folder;
}

}  // namespace
