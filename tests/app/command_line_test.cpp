// The command line turns away what it cannot use with exit code 2 and a
// short message naming the option, shows every default and the exit codes in
// its help, and takes the program's options before or after the command.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/prefs/scratch_folder.h"

namespace {

// Runs the whole command line inside the test process and checks its exit code and what it
// printed. RunProgram turns a list of words into an argument array and gathers the output into a
// Ran, which the tests compare with expected texts. The fixture gives each test a scratch folder
// with a save path in it and keeps the log off stderr meanwhile.
struct Ran {
    int exitCode;
    std::string out, err;
};

// `words` leaves out the program's name, which is put in front here. `out` joins the stream handed
// to the program with the process's real stdout, so text printed either way is seen; `err` holds
// only the stream.
Ran RunProgram(std::vector<std::string> words) {
    words.insert(words.begin(), "bladeroute");
    // The array points into the strings of `words`, so the list must not change from here on; that
    // is why the program's name is inserted first.
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    std::ostringstream out, err;
    ::testing::internal::CaptureStdout();
    const int code = app::RunCommandLine(int(argv.size()), argv.data(), out, err);
    // Fetching the captured text also ends the capture. GoogleTest allows one stdout capture at a
    // time, so each start needs this counterpart before the next run.
    return {code, out.str() + ::testing::internal::GetCapturedStdout(), err.str()};
}

struct CommandLine : ::testing::Test {
    engine::test::ScratchFolder folder;
    // Built from `folder`, which therefore has to be declared above it.
    std::string save = folder.Path("save.db");
    // The setting outlives the fixture object, so the destructor switches it back on for the tests
    // that follow.
    CommandLine() { engine::Log::SetStderrEnabled(false); }
    ~CommandLine() override { engine::Log::SetStderrEnabled(true); }
};

TEST_F(CommandLine, BadArgumentsExitWithTwoAndAShortMessage) {
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    // Too large for a built-in integer, yet within a double's range, while "1e400" below exceeds
    // even that. Both must be reported as out of range, not as something that isn't a number.
    const std::string hundredDigits(100, '9');
    const std::vector<Case> cases = {
        {{"foo"}, "unknown command 'foo'"},
        {{}, "a command is needed"},
        {{"--bogus", "play"}, "unknown option '--bogus'"},
        {{"play", "--bogus"}, "unknown option '--bogus'"},
        {{"play", "extra"}, "unexpected argument 'extra'"},
        {{"play", "--levels", "abc"}, "--levels: 'abc' is not a number"},
        {{"play", "--levels", "-1"}, "--levels must be between 0 and 100000"},
        {{"play", "--levels", "100001"}, "--levels must be between 0 and 100000"},
        {{"play", "--levels", "2.5"}, "--levels must be a whole number"},
        {{"play", "--levels", hundredDigits}, "--levels must be between 0 and 100000"},
        {{"play", "--frames", "99999999999999999999999"}, "--frames must be between 0 and 1000000000"},
        {{"play", "--frames", "1e400"}, "--frames must be between 0 and 1000000000"},
        {{"play", "--seed", "-1"}, "--seed must be between 0 and 4294967295"},
        {{"play", "--seed", "4294967296"}, "--seed must be between 0 and 4294967295"},
        {{"play", "--skill", "nan"}, "--skill: 'nan' is not a finite number"},
        {{"play", "--skill", "1.5"}, "--skill must be between 0 and 1"},
        {{"play", "--skill", ""}, "--skill: '' is not a number"},
        {{"play", "--time-limit", "nan"}, "--time-limit: 'nan' is not a finite number"},
        {{"play", "--time-limit", "-inf"}, "--time-limit: '-inf' is not a finite number"},
        {{"play", "--time-limit", "0"}, "--time-limit must be between 0.1 and 86400"},
        {{"play", "--time-limit", "1x"}, "--time-limit: '1x' is not a number"},
        {{"validate", "--frames", "3"}, "unknown option '--frames'"},
    };
    for (const Case& bad : cases) {
        std::vector<std::string> words = bad.words;
        // `--save` goes at the end, so the words under test keep their places. Cases that don't
        // start with "play" are run as they stand.
        if (!words.empty() && words.front() == "play")
            words.insert(words.end(), {"--save", save});  // never the player's own save, had it run
        const Ran ran = RunProgram(words);
        // Prints the row of the table without the added save path, so a failure points straight at
        // its case.
        const std::string shown = ::testing::PrintToString(bad.words);
        EXPECT_EQ(ran.exitCode, 2) << shown;
        EXPECT_NE(ran.err.find(bad.message), std::string::npos) << shown << " said: " << ran.err;
        // The limit keeps the message short: printing the full help along with it would go over
        // 200 characters.
        EXPECT_LT(ran.err.size(), 200u) << shown << " said too much: " << ran.err;
        EXPECT_EQ(ran.out, "") << shown << ": nothing was played";
    }
}

TEST_F(CommandLine, HelpShowsEveryDefaultAndTheExitCodes) {
    const Ran program = RunProgram({"--help"});
    EXPECT_EQ(program.exitCode, 0);
    EXPECT_NE(program.out.find("--content TEXT="), std::string::npos) << program.out;
    for (const char* code :
         {"0  finished", "1  a level timed out", "2  bad arguments", "3  progress not saved"})
        EXPECT_NE(program.out.find(code), std::string::npos) << code;

    const Ran play = RunProgram({"play", "--help"});
    EXPECT_EQ(play.exitCode, 0);
    // The space after a default closes the number: "--seed INT=1 " would not match a default of
    // 10. For `--save` the value is left open.
    for (const char* shown : {"--save TEXT=", "--seed INT=1 ", "--levels INT=5 ", "--frames INT=0 ",
                              "--skill NUMBER=1 ", "--time-limit NUMBER=120 ", "(0 to 100000)"})
        EXPECT_NE(play.out.find(shown), std::string::npos) << shown << " in\n" << play.out;
}

TEST_F(CommandLine, ContentWorksBeforeOrAfterTheCommand) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--content", BR_CONTENT_DIR, "play"},
          std::vector<std::string>{"play", "--content", BR_CONTENT_DIR}}) {
        std::vector<std::string> all = words;
        // The shared options come after both word lists, so the two runs differ only in where
        // `--content` stands. They also share the save, so the second run goes on from where the
        // first one stopped.
        all.insert(all.end(), {"--levels", "1", "--json", "--save", save});
        const Ran ran = RunProgram(all);
        EXPECT_EQ(ran.exitCode, 0) << ::testing::PrintToString(words) << ": " << ran.err;
        EXPECT_NE(ran.out.find("\"outcome\":\"won\""), std::string::npos) << ran.out;
    }
    const Ran missing = RunProgram({"play", "--content", folder.Path("no-content"), "--save", save});
    EXPECT_EQ(missing.exitCode, 2) << "content that cannot be read is bad content";
}

}  // namespace
