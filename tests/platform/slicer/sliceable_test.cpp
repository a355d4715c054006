// Cutting scene objects: two pieces replace the source, with the cap material,
// a hull collider and the source's other components; asynchronous cuts land
// within two frames and call back once.

#include "platform/slicer/sliceable.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_kit.h"
#include "platform/render/mesh_renderer.h"
#include "platform/slicer/mesh_checks.h"
#include "platform/slicer/slicer_system.h"

using namespace engine;

namespace {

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
        crate.AddComponent<RigidBody>().isKinematic = true;
        sliceable.cutFaceMaterial = flesh;
        world.StepFrames(1);
    }

    int results = 0;
    SliceResult last;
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
    ASSERT_EQ(results, 1);
    ASSERT_TRUE(last.sliced);
    EXPECT_FALSE(crate.activeSelf());
    for (const Handle<GameObject>& piece : {last.negativeObject, last.positiveObject}) {
        ASSERT_TRUE(piece);
        EXPECT_TRUE(piece->activeInHierarchy());
        const Mesh& mesh = *piece->GetComponent<MeshFilter>()->sharedMesh;
        EXPECT_EQ(engine::testing::ClosedManifoldFaults(mesh), "");
        const auto& materials = piece->GetComponent<MeshRenderer>()->sharedMaterials;
        ASSERT_EQ(materials.size(), 2u);
        EXPECT_EQ(materials[0], wood);
        EXPECT_EQ(materials[1], flesh);
        auto* hull = piece->GetComponent<MeshCollider>();
        ASSERT_NE(hull, nullptr);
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
    piece.GetComponent<Sliceable>()->Slice(SlicePlane::FromNormalAndPoint({0, 1, 0}, {5, 0.2f, 0}), Record());
    ASSERT_TRUE(last.sliced);
    EXPECT_FALSE(piece.activeSelf());
    EXPECT_EQ(last.positiveObject->GetComponent<MeshFilter>()->sharedMesh->submeshes.size(), 2u);
}

TEST_F(CrateWorld, MissesAndZeroNormalsChangeNothing) {
    LogCapture log;
    sliceable.Slice(SlicePlane::FromNormalAndPoint({0, 1, 0}, {0, 3, 0}), Record());
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(last.sliced);
    sliceable.Slice(SlicePlane::FromNormalAndPoint({0, 0, 0}, {5, 0, 0}), Record());
    EXPECT_EQ(results, 2);
    EXPECT_FALSE(last.sliced);
    EXPECT_EQ(log.CountContaining("refused to cut \"Crate\"", LogType::Error), 1);
    EXPECT_TRUE(crate.activeSelf());
    std::vector<MeshFilter*> filters;
    world.FindObjectsOfType(filters);
    EXPECT_EQ(filters.size(), 1u);
}

TEST_F(CrateWorld, AsynchronousCutsLandWithinTwoFramesAndCallBackOnce) {
    sliceable.asynchronous = true;
    crate.GetComponent<MeshFilter>()->SetOwnMesh(std::make_shared<Mesh>(MakeSphere(0.5f, 200, 100)));
    sliceable.Slice(SlicePlane::FromNormalAndPoint({0.2f, 1, 0}, {5, 0.1f, 0}), Record());
    EXPECT_EQ(results, 0);  // never in the frame of the request
    EXPECT_TRUE(crate.activeSelf());
    world.StepFrames(2);
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(last.sliced);
    EXPECT_FALSE(crate.activeSelf());
    world.StepFrames(3);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(SlicerSystem::Of(world).pending(), 0u);
}

TEST_F(CrateWorld, AnObjectDestroyedBeforeItsAsynchronousCutLandsReportsNotCut) {
    sliceable.asynchronous = true;
    sliceable.Slice(SlicePlane::FromNormalAndPoint({1, 0, 0}, {5, 0, 0}), Record());
    world.Destroy(crate);
    world.StepFrames(3);
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(last.sliced);
}

}  // namespace
