// Every input the save fuzzer ever tripped on, and the seed save it starts
// from, played through the fuzz target again: each opens, reads and writes
// back without a crash and keeps what it wrote.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SaveFuzzCases, EveryKeptInputOpensReadsAndWritesBack) {
    int played = 0;
    for (const char* folder : {BR_SAVE_FUZZ_CASES, BR_SAVE_FUZZ_SEEDS}) {
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::vector<std::uint8_t> bytes = Bytes(entry.path());
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);  // a broken promise traps
            ++played;
        }
    }
    EXPECT_GE(played, 2) << "the kept inputs are missing";
}

}  // namespace
