// Cutting enemy bodies: a real swing through a melee enemy, accumulated
// strokes, cut-at-once in rage, and strokes that carry no plane.

#include <gtest/gtest.h>

#include <vector>

#include "weapons/battle_world.h"

using namespace game;
using game::testing::BattleWorld;
using game::testing::BladeForward;

namespace {

// Cuts enemy bodies in two ways: one test moves a sword through an enemy frame by frame, the
// others hand a prepared stroke straight to AppendSlice. Outside rage, an accepted stroke freezes
// the body and leaves its pieces under the enemy's root until a quiet time has passed without
// another stroke and slow motion is over; the release then throws the pieces and defeats the
// enemy. In rage the stroke cuts and releases within the call. Tests follow this through hub
// counters, the pieces still under the root, and the loose pieces in the whole world.
struct CharacterSlicing : BattleWorld {
    int defeatedOnHub = 0;
    int swordHits = 0;
    engine::Subscription countDefeats = hub.OnEnemyDefeated.Add([this] { ++defeatedOnHub; });
    engine::Subscription countHits = hub.OnSwordHit.Add([this](glm::vec3) { ++swordHits; });

    /// A box body 1.8 units tall standing on the enemy's root: level planes each cut one piece.
    static engine::Mesh BoxBody() {
        engine::Mesh box = engine::MakeBox({0.6f, 1.8f, 0.4f});
        // The box is built around its centre, from -0.9 to 0.9, so lifting it by 0.9 puts its feet
        // at 0 and its top at 1.8.
        engine::TransformMesh(box, glm::translate(glm::mat4(1), glm::vec3(0, 0.9f, 0)));
        return box;
    }

    /// A level stroke at `height`: the sword moved sideways along +X with its blade along +Z.
    void LevelStroke(Sword& sword, SliceableRagdollParent& slicing, float height, float moved = 0.1f) {
        sword.transform().SetPositionAndRotation({-1, height, 5}, BladeForward());
        // The stroke's direction is the sword's position less prevPosition, so this is set after
        // the sword is placed. Movement along X with the blade along Z gives a level plane.
        sword.prevPosition = sword.transform().position() - glm::vec3(moved, 0, 0);
        slicing.AppendSlice(sword);
    }

    // Finds pieces still below `root`; released ones are no longer there. Handles are returned so
    // that a test can ask later whether a piece still exists.
    std::vector<engine::Handle<engine::GameObject>> Pieces(const engine::GameObject& root) {
        std::vector<SliceableRagdoll*> found;
        root.GetComponentsInChildren(found);
        std::vector<engine::Handle<engine::GameObject>> pieces;
        for (SliceableRagdoll* piece : found) pieces.emplace_back(piece->gameObject());
        return pieces;
    }
};

}  // namespace

TEST_F(CharacterSlicing, SwingThroughMeleeEnemyFreezesCutsDefeatsAndClearsThePieces) {
    Enemy enemy = MakeEnemy({0, 0, 5});
    // The enemy removes itself after its defeat, so its survival is asked through a handle and not
    // through the raw pointer.
    engine::Handle<engine::GameObject> root(*enemy.root);
    float healthAtDefeat = 0;
    engine::Subscription onDefeat =
        enemy.health->OnDefeated.Add([&] { healthAtDefeat = enemy.health->CurrentHealth; });
    std::vector<glm::vec3> throws;
    // Velocities are taken inside the event, before later steps can change them. Kinematic bodies
    // are skipped, as they are not thrown.
    engine::Subscription onSliced = enemy.slicing->OnSliced.Add([&] {
        std::vector<SliceableRagdoll*> pieces;
        world.FindObjectsOfType(pieces);
        for (SliceableRagdoll* piece : pieces)
            if (auto* body = piece->GetComponent<engine::RigidBody>(); body && !body->isKinematic)
                throws.push_back(body->velocity());
    });
    world.StepFrames(1);

    // The katana swings level from left to right through the enemy's chest.
    Sword& sword = MakeSword({-2, 1.2f, 5});
    world.StepFrames(1);
    // The sword covers 0.25 units a frame over 17 positions, so the hit comes from contact during
    // the steps and not from a direct AppendSlice call.
    for (float x = -2; x <= 2; x += 0.25f) {
        sword.transform().SetPosition({x, 1.2f, 5});
        world.StepFrames(1);
    }
    EXPECT_EQ(swordHits, 1) << "one contact, one hit";
    world.StepFrames(6);  // slice pose, then the cut two frames later
    ASSERT_TRUE(root);
    EXPECT_TRUE(enemy.slicing->IsInSlicePose());
    EXPECT_FALSE(enemy.striking->CanMove());
    EXPECT_FALSE(enemy.animator->enabled()) << "the body is frozen in its pose";
    EXPECT_TRUE(enemy.striking->emodjiHandler->defeated->activeSelf());
    // Collected while the pieces still hang below the root, since the root is gone after the
    // release.
    std::vector<engine::Handle<engine::GameObject>> pieces = Pieces(*enemy.root);
    EXPECT_EQ(pieces.size(), 2u) << "one level cut divides the body in two";

    world.StepSeconds(0.6);  // the quiet time, then the release
    EXPECT_EQ(defeatedOnHub, 1);
    // The hit takes 1000 from a health of 100, and the result of -900 is not held at zero.
    EXPECT_FLOAT_EQ(healthAtDefeat, 100.0f - 1000.0f);
    EXPECT_FALSE(root) << "the defeated enemy removes itself";
    ASSERT_EQ(throws.size(), 2u);
    glm::vec3 mean(0);
    for (glm::vec3 v : throws) {
        EXPECT_GE(v.y, -1e-3f) << "up, with a random part of length 5";
        EXPECT_GE(v.z, -1e-3f) << "away from the way the enemy faced (-Z)";
        mean += v / float(throws.size());
    }
    // The random part may leave one piece with hardly any speed along an axis, so each piece just
    // has to avoid the wrong direction while the mean must show a clear throw.
    EXPECT_GT(mean.y, 1.0f);
    EXPECT_GT(mean.z, 1.0f);
    for (const auto& piece : pieces) EXPECT_TRUE(piece) << "pieces outlive their enemy";

    world.StepSeconds(5.0);
    for (const auto& piece : pieces) EXPECT_FALSE(piece) << "pieces are gone 5 s after the release";
}

TEST_F(CharacterSlicing, AccumulatingModeTakesEightStrokesAndTheNinthCutsNothing) {
    Enemy enemy = MakeEnemy({0, 0, 5}, BoxBody());
    enemy.slicing->delayBeforeSlice = 100;  // no release while the strokes come in
    Sword& sword = MakeSword({-1, 1, 5});
    world.StepFrames(1);
    for (int stroke = 1; stroke <= 9; ++stroke) {
        // Heights run from 0.28 for the first stroke to 1.54 for the eighth and 1.72 for the
        // ninth. All lie inside the 1.8 unit body, so the ninth fails because of the limit and not
        // because it misses.
        LevelStroke(sword, *enemy.slicing, 0.1f + 0.18f * float(stroke));
        world.StepFrames(30);
        const int expected = 1 + std::min(stroke, 8);  // each level plane splits one piece
        EXPECT_EQ(PieceCount(*enemy.root), expected) << "after stroke " << stroke;
    }
    EXPECT_EQ(enemy.slicing->sliceIndicators.size(), 8u) << "one marker per accepted stroke";
    EXPECT_EQ(defeatedOnHub, 0) << "still frozen, waiting for the quiet time";
}

TEST_F(CharacterSlicing, EveryAcceptedStrokeRestartsTheQuietTime) {
    Enemy enemy = MakeEnemy({0, 0, 5}, BoxBody());
    enemy.slicing->delayBeforeSlice = 0.5f;
    Sword& sword = MakeSword({-1, 1, 5});
    world.StepFrames(1);
    LevelStroke(sword, *enemy.slicing, 0.5f);
    world.StepSeconds(0.4);
    LevelStroke(sword, *enemy.slicing, 1.0f);
    // If the second stroke had not restarted the 0.5 s wait, the release would have come 0.1 s
    // into this step.
    world.StepSeconds(0.4);
    EXPECT_EQ(defeatedOnHub, 0) << "0.8 s after the first stroke, 0.4 s after the second";
    world.StepSeconds(0.4);
    EXPECT_EQ(defeatedOnHub, 1);
}

TEST_F(CharacterSlicing, PiecesStayFrozenWhileSlowMotionLasts) {
    Enemy enemy = MakeEnemy({0, 0, 5}, BoxBody());
    Sword& sword = MakeSword({-1, 1, 5});
    world.StepFrames(1);
    hub.OnPlayerEnteredSlowMo.Raise();
    LevelStroke(sword, *enemy.slicing, 0.8f);
    world.StepSeconds(2.0);
    EXPECT_EQ(defeatedOnHub, 0) << "the quiet time is long over, but the jump is in slow motion";
    // Slow motion holds back the release but not the cut.
    EXPECT_EQ(PieceCount(*enemy.root), 2);
    hub.OnPlayerExitedSlowMo.Raise();
    // A few frames are enough, because the quiet time ran out during slow motion and is not
    // started again when it ends.
    world.StepFrames(4);
    EXPECT_EQ(defeatedOnHub, 1);
}

TEST_F(CharacterSlicing, InRageEveryStrokeCutsAndReleasesInTheSameFrame) {
    Enemy enemy = MakeEnemy({0, 0, 5}, BoxBody());
    Sword& sword = MakeSword({-1, 1, 5});
    world.StepFrames(1);
    hub.OnPlayerEnteredRageMode.Raise();
    int sliced = 0;
    engine::Subscription onSliced = enemy.slicing->OnSliced.Add([&] { ++sliced; });
    LevelStroke(sword, *enemy.slicing, 1.0f);
    // No world step lies between the stroke and these checks, so the cut, the release and the
    // marker's removal all have to happen inside AppendSlice.
    EXPECT_EQ(sliced, 1);
    EXPECT_EQ(PieceCount(*enemy.root), 0) << "both pieces already flew off";
    EXPECT_TRUE(enemy.slicing->sliceIndicators.empty()) << "the marker came and went";
    std::vector<SliceableRagdoll*> loose;
    world.FindObjectsOfType(loose);
    EXPECT_EQ(loose.size(), 2u);

    hub.OnPlayerExitedRageMode.Raise();
    EXPECT_TRUE(enemy.slicing->multipleSlices) << "after rage every enemy accumulates";
}

TEST_F(CharacterSlicing, RageStrokeReleasesPendingAccumulatedCutsAtOnce) {
    Enemy enemy = MakeEnemy({0, 0, 5}, BoxBody());
    // With so long a wait, a release in this test can come from nothing but the rage stroke.
    enemy.slicing->delayBeforeSlice = 100;
    Sword& sword = MakeSword({-1, 1, 5});
    world.StepFrames(1);
    LevelStroke(sword, *enemy.slicing, 0.6f);
    world.StepFrames(10);
    ASSERT_EQ(PieceCount(*enemy.root), 2);
    hub.OnPlayerEnteredRageMode.Raise();
    // A plane at 1.2 would split the upper piece, which spans 0.6 to 1.8, and leave three; the
    // count of two below shows that it does not cut.
    LevelStroke(sword, *enemy.slicing, 1.2f);
    world.StepFrames(4);
    EXPECT_EQ(defeatedOnHub, 1);
    std::vector<SliceableRagdoll*> loose;
    world.FindObjectsOfType(loose);
    EXPECT_EQ(loose.size(), 2u) << "the rage stroke released the held pieces without cutting them";
}

TEST_F(CharacterSlicing, StrokeWithoutPlaneLeavesTheEnemyAlone) {
    Enemy enemy = MakeEnemy({0, 0, 5}, BoxBody());
    Sword& sword = MakeSword({-1, 1, 5});
    world.StepFrames(1);
    struct Case {
        const char* what;
        glm::vec3 moved;  // displacement since the last frame
    };
    // A plane needs the blade's direction and a movement across it. No movement, or movement along
    // Z like the blade, leaves it undefined.
    for (Case c :
         {Case{"sword standing still", {0, 0, 0}}, Case{"sword moving along its blade", {0, 0, 0.2f}}}) {
        sword.transform().SetPositionAndRotation({-1, 1, 5}, BladeForward());
        sword.prevPosition = sword.transform().position() - c.moved;
        enemy.slicing->AppendSlice(sword);
        world.StepFrames(10);
        // The stroke must be refused before the body freezes or a slice is counted. Both cases
        // share one enemy, so the second relies on the first leaving it untouched.
        EXPECT_FALSE(enemy.slicing->IsInSlicePose()) << c.what;
        EXPECT_EQ(enemy.slicing->slicesCount, 0) << c.what;
        // An uncut body counts as one piece.
        EXPECT_EQ(PieceCount(*enemy.root), 1) << c.what;
    }
    EXPECT_TRUE(enemy.striking->enemyHealth->IsAlive);
}
