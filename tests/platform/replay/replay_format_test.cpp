// The replay format reads back what was written, and a file that is cut
// short, damaged, from a newer program or not a replay at all is refused with
// a message, never read wrongly.

#include <gtest/gtest.h>

#include "platform/replay/byte_writer.h"
#include "platform/replay/replay_reader.h"
#include "replay_fixture.h"

using namespace engine;

// Runs one sample through the writer and back through the reader, then compares the result with
// what the fixture put in. The numbers expected below (frames 3, 4, 6, 60, 120 and 130) come from
// the fixture, so a change there has to be carried over here.
TEST(ReplayFormat, ReadsBackHeaderInputCheckpointsAndLevels) {
    const std::string bytes = test::SampleReplayBytes();
    const Replay replay = ReadReplay(bytes);
    const ReplayHeader expected = test::SampleHeader();
    EXPECT_EQ(replay.header.programVersion, expected.programVersion);
    EXPECT_EQ(replay.header.seed, expected.seed);
    EXPECT_EQ(replay.header.settings, expected.settings);
    EXPECT_EQ(replay.header.content, expected.content);
    EXPECT_EQ(replay.header.save, expected.save);
    // Comparing floats cannot catch a lost sign, since -0.0f == 0.0f holds; the sign bit has to be
    // looked at by itself.
    EXPECT_TRUE(std::signbit(std::get<float>(replay.header.save[2].value))) << "a float keeps its bits";

    // The fixture hands over frames 3, 4, 5 and 6. Frame 5 repeats frame 4, so three entries
    // remain and index 2 is frame 6. The assertion stops the test before the indexing below could
    // run past the end.
    ASSERT_EQ(replay.inputs.size(), 3u) << "the unchanged frame 5 is not written";
    EXPECT_EQ(replay.inputs[0].frame, 3);
    EXPECT_EQ(replay.inputs[1].frame, 4);
    EXPECT_EQ(replay.inputs[1].input.pointers[0].position, glm::vec2(30.5f, 20.25f));
    EXPECT_TRUE(replay.inputs[1].input.pointers[0].down);
    const RawInput& lifted = replay.inputs[2].input;
    EXPECT_FALSE(lifted.pointers[0].down);
    EXPECT_EQ(lifted.pointers[0].position, glm::vec2(30.5f, 20.25f));
    EXPECT_TRUE(lifted.pointers[1].canceled);
    EXPECT_EQ(lifted.pointers[1].position, glm::vec2(7, 8));
    EXPECT_TRUE(lifted.keys[std::size_t(Key::Space)]);
    // The bit for Space is checked above; a count of one also rules out any other key having been
    // set on the way.
    EXPECT_EQ(lifted.keys.count(), 1u);

    ASSERT_EQ(replay.checkpoints.size(), 2u);
    EXPECT_EQ(replay.checkpoints[0].frame, 60);
    EXPECT_EQ(replay.checkpoints[0].changed.size(), replay.parts.size())
        << "the first checkpoint sends every part";
    // Between the two checkpoints the fixture moves only the "Other" object, so a single changed
    // entry is expected. Its part field is an index into replay.parts.
    ASSERT_EQ(replay.checkpoints[1].changed.size(), 1u) << "the second sends only the object that moved";
    EXPECT_EQ(replay.parts[replay.checkpoints[1].changed[0].part].name, "Other");
    // kNoPart marks the lack of a scene and is no usable index, so it is ruled out before the
    // lookup.
    ASSERT_NE(replay.checkpoints[1].scene, kNoPart);
    EXPECT_EQ(replay.parts[replay.checkpoints[1].scene].name, "Untitled");

    ASSERT_EQ(replay.levels.size(), 1u);
    EXPECT_EQ(replay.levels[0].frame, 120);
    EXPECT_EQ(replay.levels[0].number, 3);
    EXPECT_EQ(replay.levels[0].scene, "Level3");
    EXPECT_EQ(replay.levels[0].outcome, "won");
    // The length comes from Finish(130), not from the last checkpoint at frame 120.
    EXPECT_EQ(replay.frames, 130);
}

// Cuts the sample at every length from 0 to one byte short of the whole, so the cut falls inside
// each field and also exactly between records.
TEST(ReplayFormat, EveryShorterPrefixIsRefused) {
    const std::string bytes = test::SampleReplayBytes();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // A plain try block is used because the message matters as well as the type. An exception
        // of another type is not caught here and fails the test.
        try {
            ReadReplay(std::string_view(bytes).substr(0, length));
            ADD_FAILURE() << "a replay cut to " << length << " of " << bytes.size() << " bytes was accepted";
        } catch (const ReplayFormatError& error) {
            const std::string what = error.what();
            // Which wording applies depends on where the cut falls, so any of the three will do;
            // an empty input, for one, is reported as "not a replay".
            const bool says = what.find("truncated") != std::string::npos ||
                              what.find("not a replay") != std::string::npos ||
                              what.find("garbled") != std::string::npos;
            EXPECT_TRUE(says) << length << ": " << what;
        }
    }
}

// Damages one byte at a time and expects a refusal wherever it sits, even where the altered value
// would still be plausible, such as a letter in a name.
TEST(ReplayFormat, EveryDamagedByteIsRefused) {
    const std::string original = test::SampleReplayBytes();
    for (std::size_t at = 0; at < original.size(); ++at) {
        // The masks flip the lowest bit, the highest bit and all eight. None is zero, so the byte
        // differs each time: 0x41 becomes 0x40, 0xc1 and 0xbe.
        for (std::uint8_t flip : {0x01, 0x80, 0xff}) {
            std::string bytes = original;
            bytes[at] = char(std::uint8_t(bytes[at]) ^ flip);
            EXPECT_THROW(ReadReplay(bytes), ReplayFormatError) << "byte " << at << " xor " << int(flip);
        }
    }
    EXPECT_THROW(ReadReplay(original + "x"), ReplayFormatError) << "bytes after the end";
}

namespace {

/// The magic and `version`, then `rest`.
std::string Crafted(std::uint64_t version, const std::string& rest = {}) {
    // The result has no length or end mark of its own, so a caller can put any bytes straight
    // after the version.
    ByteWriter out;
    for (char c : kReplayMagic) out.U8(std::uint8_t(c));
    out.Varint(version);
    return out.Take() + rest;
}

}  // namespace

TEST(ReplayFormat, ForeignVersionsAndClaimsLargerThanTheFileAreRefusedWithAReason) {
    // Claims 2^40 settings, about 1.1 trillion, in a file of a few bytes. The count has to be held
    // against the bytes left before anything is sized by it.
    ByteWriter hugeCount;
    hugeCount.String("1.0");
    hugeCount.Varint(1);
    hugeCount.Varint(std::uint64_t(1) << 40);  // settings the file cannot hold
    ByteWriter hugeText;
    hugeText.Varint(std::uint64_t(1) << 62);  // a version text longer than the file
    ByteWriter frameZero;                     // an empty header, then a checkpoint no frame would reach
    frameZero.String("1.0");
    // The four zeros are the seed and the counts of settings, content and saved values, which
    // leaves the header complete and empty.
    for (int field = 0; field < 4; ++field) frameZero.Varint(0);
    frameZero.U8(2);
    frameZero.Varint(0);
    ByteWriter endlessNumber;
    // With seven bits to a byte, a 64-bit number takes at most ten bytes (9 x 7 = 63 bits, and one
    // more byte). Eleven bytes that all announce a following one can therefore be no number.
    for (int i = 0; i < 11; ++i) endlessNumber.U8(0xff);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Each message is a fragment to be found in the error text. "format version 2" holds while
    // kReplayFormatVersion is 1, so raising the constant means raising this text too.
    const Case cases[] = {
        {"empty file", "", "not a replay"},
        {"other file", "SQLite format 3", "not a replay"},
        {"newer version", Crafted(kReplayFormatVersion + 1, test::SampleReplayBytes().substr(9)),
         "newer program: format version 2"},
        {"version 0", Crafted(0), "garbled"},
        {"huge count", Crafted(1, hugeCount.Take()), "count larger than the rest"},
        {"huge text", Crafted(1, hugeText.Take()), "truncated"},
        {"endless number", Crafted(1, endlessNumber.Take()), "garbled"},
        {"record at frame 0", Crafted(1, frameZero.Take()), "before the first frame"},
    };
    for (const Case& c : cases) {
        try {
            ReadReplay(c.bytes);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ReplayFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
}

// A file that cannot be opened is reported with the same exception type as a damaged one, so
// callers need one handler; the path in the message tells the cases apart.
TEST(ReplayFormat, AMissingFileIsAnErrorNamingIt) {
    try {
        ReadReplayFile("/nonexistent/run.replay");
        ADD_FAILURE() << "accepted";
    } catch (const ReplayFormatError& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/run.replay"), std::string::npos)
            << error.what();
    }
}
