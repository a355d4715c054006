// Texture-sheet animation: which cell of which block a flat effect shows, frame by frame.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "../core/core_world.h"
#include "core/random.h"
#include "effects/animation_uv.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_kit.h"

namespace game {
namespace {

// Steps a texture-sheet effect through its cells one world step at a time and reads each result
// twice: from the component's own offset, and from how far the mesh's first texture coordinate has
// moved from the shared card's. The order matters: Make leaves the effect inactive, a test then
// changes settings on the returned sheet, and Play activates the effect, which starts the sheet.
// Settings that activation resets, such as the lock, have to be set after Play.
struct Sheet : testing::CoreWorld {
    engine::MeshRef card = std::make_shared<engine::Mesh>(engine::MakeBox({0.4f, 0.4f, 0.01f}));
    engine::GameObject& effect = world.CreateObject("Splash");
    AnimationUV* sheet = nullptr;

    /// An effect over `blocks`, not yet active; `Play` shows it.
    AnimationUV& Make(std::vector<glm::vec2> blocks = {{0, 0}}) {
        effect.SetActive(false);
        effect.AddComponent<engine::MeshFilter>(card);
        sheet = &effect.AddComponent<AnimationUV>();
        // With a fixed start at column 0 the tests can name the exact cell for each frame.
        sheet->RandomAnimation = false;
        sheet->PackOffset = std::move(blocks);
        return *sheet;
    }
    void Play() { effect.SetActive(true); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step();
    }
    /// What the mesh shows now, as the shift of its first vertex from the card's own coordinates.
    glm::vec2 Shown() { return effect.GetComponent<engine::MeshFilter>()->mesh()->uv[0] - card->uv[0]; }
};

TEST_F(Sheet, ACellLastsTwoFramesAndTheLastCellStaysOnceTheSheetIsDone) {
    Make();
    Play();
    struct Case {
        int frame;
        glm::vec2 cell;
    };
    // Four cells a row; the first pass runs through row 0 and row -1, then holds.
    int played = 0;
    // Cell 0 gives way on the first step, then the cell changes on odd frames: columns 1, 2, 3 at
    // frames 1, 3, 5, column 0 of row -1 at 7, and column 3 of that row at 13, where it stays.
    for (auto [frame, cell] : {Case{0, {0, 0}},
                               {1, {1, 0}},
                               {2, {1, 0}},
                               {3, {2, 0}},
                               {7, {0, -1}},
                               {13, {3, -1}},
                               {14, {3, -1}},
                               {15, {3, -1}},
                               {60, {3, -1}}}) {
        // Case frames count from Play, so step just the difference: from 3 to 7 is four steps. The
        // list must therefore stay in ascending order.
        Frames(frame - played);
        played = frame;
        EXPECT_EQ(sheet->offset, cell) << "frame " << frame;
        EXPECT_EQ(Shown(), cell) << "frame " << frame;
    }
    EXPECT_FALSE(sheet->play);
    EXPECT_EQ(card->uv[0], engine::MakeBox({0.4f, 0.4f, 0.01f}).uv[0]) << "the shared card never moves";
}

TEST_F(Sheet, ALoopedSheetStartsAgainOnTheSecondRow) {
    Make().loop = true;
    Play();
    // The last cell arrives at frame 13 and lasts two frames, so frame 15 is the first of the next
    // pass, in row -1 and not back in row 0.
    Frames(15);
    EXPECT_EQ(sheet->offset, glm::vec2(0, -1));
    Frames(2);
    EXPECT_EQ(sheet->offset, glm::vec2(1, -1));
    EXPECT_TRUE(sheet->play);
}

TEST_F(Sheet, ASlowerPaceStretchesThePauseBetweenCells) {
    Make().framesPerSecond = 30;
    Play();
    Frames(1);
    EXPECT_EQ(sheet->offset.x, 1);
    Frames(2);
    EXPECT_EQ(sheet->offset.x, 1) << "at half pace a cell lasts three frames";
    Frames(1);
    EXPECT_EQ(sheet->offset.x, 2);
}

TEST_F(Sheet, TheBlockShownFollowsTheLockAndStaysWithinTheTable) {
    Make({{0, 0}, {4, 0}, {0, 2}});
    Play();
    struct Case {
        int pack, lock;
        glm::vec2 shift;
    };
    // A lock wins over IndexPack, an index past the table (7 of three blocks) falls on the last
    // block, and a block's second number counts downwards, so {0, 2} shifts by -2.
    for (auto [pack, lock, shift] :
         {Case{1, -1, {4, 0}}, {0, 2, {0, -2}}, {1, 2, {0, -2}}, {7, -1, {0, -2}}}) {
        sheet->IndexPack = pack;
        sheet->IndexLock = lock;
        Frames(1);
        // The sheet moves on while the cases run, so the current cell is taken off to leave the
        // block's shift alone.
        EXPECT_EQ(Shown() - sheet->offset, shift) << "IndexPack " << pack << ", IndexLock " << lock;
        if (lock != -1) {
            EXPECT_EQ(sheet->IndexPack, lock);
        }
    }
}

TEST_F(Sheet, EveryActivationPlaysTheSheetFromTheStart) {
    Make({{0, 0}, {4, 0}});
    Play();
    sheet->IndexLock = 1;
    Frames(40);
    ASSERT_FALSE(sheet->play);
    effect.SetActive(false);
    Play();
    EXPECT_TRUE(sheet->play);
    EXPECT_EQ(sheet->IndexLock, -1);
    EXPECT_EQ(sheet->IndexPack, 0);
    // Read before any step: activation itself must already put the first cell on the mesh.
    EXPECT_EQ(Shown(), glm::vec2(0, 0));
    Frames(1);
    EXPECT_EQ(Shown(), glm::vec2(1, 0));
}

TEST_F(Sheet, ARandomStartIsACellOfTheFirstRow) {
    Make().RandomAnimation = true;
    std::set<float> starts;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // Seeded before Play, because the starting cell is drawn during activation.
        Random::InitState(seed);
        effect.SetActive(false);
        Play();
        EXPECT_EQ(sheet->offset.y, 0) << "seed " << seed;
        starts.insert(sheet->offset.x);
    }
    EXPECT_EQ(starts, (std::set<float>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace game
