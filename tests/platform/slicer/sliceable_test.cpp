// Cutting scene objects: two pieces replace the source, with the cap material,
// a hull collider and the source's other components; asynchronous cuts land
// within two frames and call back once; skinned characters stay skinned and
// share their skeleton's bodies by side.

#include "platform/slicer/sliceable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "common/humanoid/humanoid_ragdoll.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_kit.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/slicer/mesh_checks.h"
#include "platform/slicer/slicer_system.h"

using namespace engine;

namespace {

// A fixture with a unit box whose centre sits at (5, 0, 0), so a plane given in world space has to
// be brought into the crate's own space before it meets the mesh. The members are initialised in
// the order they are declared: crate needs world, and sliceable needs crate, so they can't be
// reordered.
struct CrateWorld : ::testing::Test {
    World world;
    MaterialRef wood = std::make_shared<Material>();
    MaterialRef flesh = std::make_shared<Material>();
    GameObject& crate = world.CreateObject("Crate");
    Sliceable& sliceable = crate.AddComponent<Sliceable>();

    CrateWorld() {
        crate.transform().SetPosition({5, 0, 0});
        crate.AddComponent<MeshFilter>(std::make_shared<Mesh>(MakeBox({1, 1, 1})));
        crate.AddComponent<MeshRenderer>().sharedMaterials = {wood};
        crate.AddComponent<BoxCollider>();
        // Keeps gravity from moving the crate while frames are stepped; the plane positions in the
        // tests count on it staying at (5, 0, 0).
        crate.AddComponent<RigidBody>().isKinematic = true;
        sliceable.cutFaceMaterial = flesh;
        world.StepFrames(1);
    }

    // Counts callbacks, so a test can tell one call from two; last alone would hide a repeat, as
    // each call overwrites it.
    int results = 0;
    SliceResult last;
    // The returned callback holds a pointer to the fixture and writes to its two fields, so
    // callbacks from several cuts share one count and one last result.
    SliceCallback Record() {
        return [this](const SliceResult& result) {
            ++results;
            last = result;
        };
    }
};

TEST_F(CrateWorld, CutReplacesTheObjectByTwoPiecesThatCanBeCutAgain) {
    // A world-space plane through the crate's centre, which sits 5 units along X.
    sliceable.Slice(SlicePlane::FromNormalAndPoint({1, 0, 0}, {5.1f, 0, 0}), Record());
    // No frame has been stepped since the request: a synchronous cut calls back before Slice
    // returns.
    ASSERT_EQ(results, 1);
    ASSERT_TRUE(last.sliced);
    EXPECT_FALSE(crate.activeSelf());
    for (const Handle<GameObject>& piece : {last.negativeObject, last.positiveObject}) {
        ASSERT_TRUE(piece);
        EXPECT_TRUE(piece->activeInHierarchy());
        const Mesh& mesh = *piece->GetComponent<MeshFilter>()->sharedMesh;
        EXPECT_EQ(engine::testing::ClosedManifoldFaults(mesh), "");
        const auto& materials = piece->GetComponent<MeshRenderer>()->sharedMaterials;
        // The box brings one submesh and one material. The cap is added behind them, so index 0
        // stays wood and index 1 is the cut face.
        ASSERT_EQ(materials.size(), 2u);
        EXPECT_EQ(materials[0], wood);
        EXPECT_EQ(materials[1], flesh);
        auto* hull = piece->GetComponent<MeshCollider>();
        ASSERT_NE(hull, nullptr);
        // Compares addresses, not contents: the collider must use the very mesh the filter draws.
        EXPECT_EQ(hull->sharedMesh.get(), &mesh);
        EXPECT_NE(piece->GetComponent<RigidBody>(), nullptr);
        EXPECT_EQ(piece->GetComponent<Sliceable>()->cutFaceMaterial, flesh);
    }
    // The negative piece holds x from 4.5 to 5.1 in world space: 0.6 of the unit box.
    const Mesh& below = *last.negativeObject->GetComponent<MeshFilter>()->sharedMesh;
    EXPECT_NEAR(engine::testing::Volume(below), 0.6, 1e-4);
    world.StepFrames(1);
    EXPECT_EQ(last.negativeObject->GetComponent<BoxCollider>(), nullptr);  // the whole's box is gone

    // A piece cut again keeps one cap submesh.
    GameObject& piece = *last.positiveObject;
    // The callback overwrites last during this call. The reference piece was taken beforehand, so
    // the checks below still see the object that was cut, while last already names its two new
    // pieces.
    piece.GetComponent<Sliceable>()->Slice(SlicePlane::FromNormalAndPoint({0, 1, 0}, {5, 0.2f, 0}), Record());
    ASSERT_TRUE(last.sliced);
    EXPECT_FALSE(piece.activeSelf());
    // The piece came in with two submeshes, the box faces and a cap. A second cap in a submesh of
    // its own would make three.
    EXPECT_EQ(last.positiveObject->GetComponent<MeshFilter>()->sharedMesh->submeshes.size(), 2u);
}

TEST_F(CrateWorld, MissesAndZeroNormalsChangeNothing) {
    // Opened before both cuts, so the count of 1 further down also shows that the plain miss logs
    // no such error.
    LogCapture log;
    // The box spans y from -0.5 to 0.5, so a plane at y = 3 passes well above it. The callback
    // still comes, with sliced false.
    sliceable.Slice(SlicePlane::FromNormalAndPoint({0, 1, 0}, {0, 3, 0}), Record());
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(last.sliced);
    sliceable.Slice(SlicePlane::FromNormalAndPoint({0, 0, 0}, {5, 0, 0}), Record());
    EXPECT_EQ(results, 2);
    EXPECT_FALSE(last.sliced);
    EXPECT_EQ(log.CountContaining("refused to cut \"Crate\"", LogType::Error), 1);
    EXPECT_TRUE(crate.activeSelf());
    std::vector<MeshFilter*> filters;
    // The crate's own filter is the one found; a piece left behind by either call would add
    // another.
    world.FindObjectsOfType(filters);
    EXPECT_EQ(filters.size(), 1u);
}

TEST_F(CrateWorld, AsynchronousCutsLandWithinTwoFramesAndCallBackOnce) {
    sliceable.asynchronous = true;
    crate.GetComponent<MeshFilter>()->SetOwnMesh(std::make_shared<Mesh>(MakeSphere(0.5f, 200, 100)));
    sliceable.Slice(SlicePlane::FromNormalAndPoint({0.2f, 1, 0}, {5, 0.1f, 0}), Record());
    EXPECT_EQ(results, 0);  // never in the frame of the request
    world.StepFrames(1);
    EXPECT_EQ(results, 0) << "the worker has the whole next frame";
    EXPECT_TRUE(crate.activeSelf());
    // The counter goes up when a cut lands, not when it is requested, so it is still 0 here and 1
    // after the next frame.
    EXPECT_EQ(SlicerSystem::Of(world).cutsMade(), 0u);
    world.StepFrames(1);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(SlicerSystem::Of(world).cutsMade(), 1u);
    EXPECT_TRUE(last.sliced);
    EXPECT_FALSE(crate.activeSelf());
    // Extra frames after landing, to catch a request that stays queued and calls back a second
    // time.
    world.StepFrames(3);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(SlicerSystem::Of(world).pending(), 0u);
}

TEST_F(CrateWorld, AnObjectDestroyedBeforeItsAsynchronousCutLandsReportsNotCut) {
    sliceable.asynchronous = true;
    sliceable.Slice(SlicePlane::FromNormalAndPoint({1, 0, 0}, {5, 0, 0}), Record());
    // Destroyed after the request and before any frame is stepped, so the cut is still pending.
    // The caller must still get its one callback, with sliced false, and not wait for ever.
    world.Destroy(crate);
    world.StepFrames(3);
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(last.sliced);
}

}  // namespace

// A posed humanoid under an enemy object, cut at the waist.
namespace skinned {

// Where the sliceable object stands relative to the bones: it is either the humanoid's root, with
// the skeleton below it, or a separate child of that root next to the skeleton.
enum class Layout { SkeletonUnderBody, SkeletonBesideBody };

struct CharacterCase {
    const char* name;
    Layout layout;
    bool asynchronous;
};

// Builds the enemy, the humanoid and the sliceable body, poses the bones and steps one frame, so a
// test can cut as soon as it is constructed. The world comes first because the other members'
// objects are created in it.
struct Character {
    World world;
    MaterialRef flesh = std::make_shared<Material>();
    GameObject& enemy = world.CreateObject("Enemy");
    Humanoid humanoid;
    GameObject* body = nullptr;  // the sliceable object

    explicit Character(const CharacterCase& c) {
        // The quarter turn about Y takes local +X to world -Z, so the character's sides lie along
        // world Z and a cut that mixes up local and world space shows.
        enemy.transform().SetPositionAndRotation({3, 0, 1},
                                                 glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        humanoid = BuildHumanoid(world, {3, 0, 1}, enemy.transform().rotation(), {}, &enemy.transform());
        body = humanoid.root;
        if (c.layout == Layout::SkeletonBesideBody) {
            // As a model imports: the skinned body is a sibling of the armature.
            body = &world.CreateObject("Body", &humanoid.root->transform());
            body->transform().SetPositionAndRotation(humanoid.root->transform().position(),
                                                     humanoid.root->transform().rotation());
            auto& renderer = body->AddComponent<SkinnedMeshRenderer>();
            renderer.sharedMesh = humanoid.renderer->sharedMesh;
            renderer.bones = humanoid.renderer->bones;
            renderer.rootBone = humanoid.renderer->rootBone;
            // Must follow the copies above, which read the mesh, bones and root bone from this
            // renderer. Afterwards the renderer on Body is the one that draws the character.
            world.Destroy(*humanoid.renderer);
        }
        auto& sliceable = body->AddComponent<Sliceable>();
        sliceable.cutFaceMaterial = flesh;
        sliceable.asynchronous = c.asynchronous;
        // Bent forward with the left arm held out sideways, so the cut meets a
        // pose far from the rest pose.
        humanoid.Bone(HumanBodyBones::Spine)
            ->SetLocalRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)));
        humanoid.Bone(HumanBodyBones::LeftUpperArm)
            ->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
        world.StepFrames(1);
    }
};

// Gathers names into a set, so the order in which the hierarchy is walked doesn't matter when
// comparing with an expected list.
std::set<std::string> BodyNames(const GameObject& piece) {
    std::vector<RigidBody*> bodies;
    piece.GetComponentsInChildren(bodies);
    std::set<std::string> names;
    for (RigidBody* body : bodies) names.insert(body->gameObject().name);
    return names;
}

// Skins the mesh with the current bones and returns the largest distance of a vertex from its
// stored position. Near 0 means that bones and bind poses cancel out, so the mesh is bound to the
// pose it stands in. A mesh without vertices also gives 0.
float WorstBakeError(const SkinnedMeshRenderer& renderer) {
    Mesh baked;
    renderer.BakeMesh(baked);
    float worst = 0.0f;
    for (std::size_t i = 0; i < baked.vertices.size(); ++i)
        worst = std::max(worst, glm::distance(baked.vertices[i], renderer.sharedMesh->vertices[i]));
    return worst;
}

TEST(SkinnedSliceable, CutAtTheWaistGivesTwoSkinnedPiecesThatShareTheBodiesBySide) {
    // The right arm hangs down, so its forearm falls below the waist plane while the upper arm
    // stays above; the left arm is held out and stays above whole. Each body belongs to exactly
    // one of the two sets.
    const std::set<std::string> below = {"Hips",          "LeftUpperLeg",  "LeftLowerLeg",
                                         "RightUpperLeg", "RightLowerLeg", "RightLowerArm"};
    const std::set<std::string> above = {"Spine", "Head", "LeftUpperArm", "LeftLowerArm", "RightUpperArm"};
    const SlicePlane waist = SlicePlane::FromNormalAndPoint({0, 1, 0}, {0, 1.2f, 0});
    for (const CharacterCase& c :
         {CharacterCase{"skeleton under the body", Layout::SkeletonUnderBody, false},
          CharacterCase{"skeleton beside the body", Layout::SkeletonBesideBody, false},
          CharacterCase{"asynchronous", Layout::SkeletonUnderBody, true}}) {
        Character character(c);
        // Read before the cut. Both pieces must keep the full bone list, even for bones whose
        // bodies went to the other side, because the vertex weights refer to bones by index.
        const std::size_t boneCount =
            character.body->GetComponent<SkinnedMeshRenderer>()->sharedMesh->bindPoses.size();
        int results = 0;
        SliceResult result;
        character.body->GetComponent<Sliceable>()->Slice(waist, [&](const SliceResult& r) {
            ++results;
            result = r;
        });
        // The synchronous cut has already called back, and its one frame is for the removal of
        // bodies; the asynchronous one needs two frames to land.
        character.world.StepFrames(c.asynchronous ? 2 : 1);  // and the bodies of the other side are gone
        ASSERT_EQ(results, 1) << c.name;
        ASSERT_TRUE(result.sliced) << c.name;
        EXPECT_FALSE(character.body->activeInHierarchy()) << c.name;
        // Checked apart from the body: when the skeleton stands beside it, switching off the body
        // alone would leave the old bones and their rigid bodies active.
        EXPECT_FALSE(character.humanoid.Bone(HumanBodyBones::Hips)->gameObject().activeInHierarchy())
            << c.name;
        // The side is the sign of the piece's half-space. A vertex of the lower piece at y = 0.9
        // has distance -0.3, and times -1 that is 0.3, so one test serves both pieces; the small
        // negative limit allows for rounding on the cut itself.
        for (auto [piece, bodies, side] : {std::tuple{result.negativeObject, below, -1.0f},
                                           std::tuple{result.positiveObject, above, 1.0f}}) {
            ASSERT_TRUE(piece) << c.name;
            EXPECT_TRUE(piece->transform().IsChildOf(character.enemy.transform())) << c.name;
            ASSERT_NE(piece->GetComponent<Sliceable>(), nullptr) << c.name;
            auto* renderer = piece->GetComponent<SkinnedMeshRenderer>();
            ASSERT_NE(renderer, nullptr) << c.name;
            const Mesh& mesh = *renderer->sharedMesh;
            ASSERT_TRUE(mesh.IsSkinned()) << c.name;
            EXPECT_EQ(mesh.bindPoses.size(), boneCount) << c.name;
            EXPECT_EQ(engine::testing::ClosedManifoldFaults(mesh), "") << c.name;
            // Weights that don't sum to 1 would pull a skinned vertex towards or away from the
            // origin.
            for (const BoneWeights& w : mesh.boneWeights) ASSERT_NEAR(w.Sum(), 1.0f, 1e-5f) << c.name;
            EXPECT_EQ(renderer->sharedMaterials.back(), character.flesh) << c.name;
            // The piece is skinned to its own skeleton, rebound to the pose of the
            // cut: it draws where the whole stood, every vertex on its side.
            ASSERT_EQ(renderer->bones.size(), boneCount) << c.name;
            for (const Handle<Transform>& bone : renderer->bones) {
                ASSERT_TRUE(bone) << c.name;
                EXPECT_TRUE(bone->IsChildOf(piece->transform())) << c.name;
            }
            EXPECT_LT(WorstBakeError(*renderer), 1e-4f) << c.name;
            for (const glm::vec3& v : mesh.vertices)
                ASSERT_GT(side * waist.SignedDistance(piece->transform().TransformPoint(v)), -1e-4f)
                    << c.name;
            EXPECT_EQ(BodyNames(*piece), bodies) << c.name;
            // No joint is left holding a body that went to the other piece.
            std::vector<Joint*> joints;
            piece->GetComponentsInChildren(joints);
            // A joint whose other body went to the other piece must be gone by now, so each one
            // still found has to have a live connected body.
            for (Joint* joint : joints)
                EXPECT_TRUE(joint->connectedBody) << c.name << ": " << joint->gameObject().name;
        }

        // A piece is cut again upright, right of the middle: the right arm goes alone.
        GameObject& upper = *result.positiveObject;
        const SlicePlane middle =
            SlicePlane::FromNormalAndPoint({0, 0, 1}, {0, 0, 1.1f});  // the enemy's left is −Z
        // Overwrites result, which is why upper was taken from it first. The plane lies 0.1 to the
        // right of the enemy's middle at z = 1, so spine and head stay on the negative side.
        upper.GetComponent<Sliceable>()->Slice(middle, [&](const SliceResult& r) { result = r; });
        character.world.StepFrames(c.asynchronous ? 2 : 1);
        ASSERT_TRUE(result.sliced) << c.name;
        EXPECT_FALSE(upper.activeInHierarchy()) << c.name;
        EXPECT_EQ(BodyNames(*result.negativeObject),
                  (std::set<std::string>{"Spine", "Head", "LeftUpperArm", "LeftLowerArm"}))
            << c.name;
        // The right forearm already went with the lower piece in the first cut, which leaves the
        // upper arm by itself.
        EXPECT_EQ(BodyNames(*result.positiveObject), (std::set<std::string>{"RightUpperArm"})) << c.name;
        // The second cut must bind the skin to the current pose again, just as the first did.
        EXPECT_LT(WorstBakeError(*result.positiveObject->GetComponent<SkinnedMeshRenderer>()), 1e-4f)
            << c.name;
    }
}

}  // namespace skinned
