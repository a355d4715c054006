// Camera mappings, material instances, skinning and the timed effects.

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_kit.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/world.h"

using namespace engine;

// Sends screen points into the world and back, then checks the picking ray against the same
// points. Screen x and y are pixels and z is the depth in front of the camera. The camera is moved
// and turned, so a mapping that ignored its pose would fail.
TEST(Camera, ScreenAndWorldRoundTrip) {
    World world;
    world.input().screenSize = {1080, 1920};
    GameObject& object = world.CreateObject("Camera");
    object.tag = "MainCamera";
    object.transform().SetPositionAndRotation({1, 2, -3}, EulerRotation({10, 30, 0}));
    auto& camera = object.AddComponent<Camera>();
    camera.fieldOfView = 60;
    // The lookup finds this camera by the tag set above.
    ASSERT_EQ(Camera::main(), &camera);

    // The screen centre, the two opposite corners and one point off centre, each at a different
    // depth.
    for (glm::vec3 screen : {glm::vec3(540, 960, 5), glm::vec3(0, 0, 2), glm::vec3(1080, 1920, 12.5f),
                             glm::vec3(100, 1500, 0.5f)}) {
        // This local hides the `World` of the same name until the loop body ends.
        glm::vec3 world = camera.ScreenToWorldPoint(screen);
        glm::vec3 back = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, screen.x, 1e-2f);
        EXPECT_NEAR(back.y, screen.y, 1e-2f);
        EXPECT_NEAR(back.z, screen.z, 1e-4f);
        // The ray through a screen point passes through every depth of it.
        Ray ray = camera.ScreenPointToRay(screen);
        glm::vec3 toPoint = world - ray.origin;
        // For a direction of length one, the length of this cross product is the point's distance
        // from the ray's line, so zero means the ray runs through it.
        EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0.0f, 1e-3f);
    }
    // The screen centre looks straight ahead; the top edge is half the field of view up.
    glm::vec3 ahead = camera.ScreenPointToRay({540, 960, 0}).direction;
    EXPECT_NEAR(glm::dot(ahead, object.transform().forward()), 1.0f, 1e-5f);
    glm::vec3 top = camera.ScreenPointToRay({540, 1920, 0}).direction;
    // The field of view is vertical: 60 degrees in all, so the top edge lies 30 degrees from the
    // centre. The angle alone has no sign, hence the check against `up` next.
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top, ahead))), 30.0f, 1e-2f);
    EXPECT_GT(glm::dot(top, object.transform().up()), 0.0f) << "pixels count from the bottom";
}

// Asking a renderer for its own material swaps a copy into its first slot; the shared one and the
// other renderer stay as they were.
TEST(Material, InstanceLeavesTheSharedMaterialAlone) {
    World world;
    auto shared = std::make_shared<Material>("Blade", Color(1, 0, 0, 1));
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    auto& first = a.AddComponent<MeshRenderer>();
    auto& second = b.AddComponent<MeshRenderer>();
    // Both slots hold the same material, so the test can tell which slot was replaced.
    first.sharedMaterials = {shared, shared};
    second.SetSharedMaterial(shared);

    Material* own = first.material();
    own->color = Color(0, 0, 1, 1);
    EXPECT_EQ(shared->color, Color(1, 0, 0, 1));
    EXPECT_EQ(second.sharedMaterial(), shared.get());
    EXPECT_EQ(first.material(), own) << "made once";
    EXPECT_EQ(own->name, "Blade (Instance)");
    EXPECT_EQ(first.sharedMaterials[1], shared) << "only the first slot";
    // Called for its side effect: it gives the remaining slots their own copies and keeps the one
    // already made for slot 0.
    first.materials();
    EXPECT_NE(first.sharedMaterials[1], shared);
    EXPECT_EQ(first.sharedMaterials[0].get(), own);
}

TEST(MeshFilter, OwnMeshIsACopy) {
    World world;
    auto shared = std::make_shared<Mesh>(MakeBox({1, 1, 1}));
    auto& filter = world.CreateObject("A").AddComponent<MeshFilter>(shared);
    // Merely asking for `mesh()` makes the copy, so this write never reaches the shared vertices.
    filter.mesh()->vertices[0] = glm::vec3(9);
    EXPECT_NE(shared->vertices[0], glm::vec3(9));
    EXPECT_TRUE(filter.ownsMesh());
}

// Bakes a humanoid at rest and again with its bones raised. Baked vertices are in the renderer's
// own space while the bounds are in world space, and the root at x = 10 keeps the two apart.
TEST(SkinnedMeshRenderer, BakeFollowsTheBones) {
    World world;
    GameObject& root = world.CreateObject("Root");
    root.transform().SetPosition({10, 0, 0});
    auto mesh = std::make_shared<Mesh>(MakeHumanoid());
    auto& renderer = root.AddComponent<SkinnedMeshRenderer>();
    renderer.sharedMesh = mesh;
    const auto& rig = HumanoidRig();
    std::vector<Transform*> bones;
    for (const RigBone& bone : rig) {
        // A negative parent index hangs the bone on the root. Looking up `bones[bone.parent]`
        // needs every parent to come before its children in the rig.
        Transform* parent = bone.parent < 0 ? &root.transform() : bones[bone.parent];
        Transform& t = world.CreateObject(std::string(bone.name()), parent).transform();
        // Rest positions are all measured from the rig's origin, so the parent's is subtracted to
        // get a local offset.
        t.SetLocalPosition(bone.restPosition -
                           (bone.parent < 0 ? glm::vec3(0) : rig[bone.parent].restPosition));
        bones.push_back(&t);
        renderer.bones.emplace_back(&t);
    }
    Mesh baked;
    renderer.BakeMesh(baked);
    ASSERT_EQ(baked.VertexCount(), mesh->VertexCount());
    for (std::size_t v = 0; v < baked.VertexCount(); ++v)
        ASSERT_NEAR(glm::distance(baked.vertices[v], mesh->vertices[v]), 0.0f, 1e-4f)
            << "rest pose bakes to the mesh";

    // Raise the whole rig by one unit: every vertex follows, in the renderer's own space.
    bones[0]->Translate({0, 1, 0});
    renderer.BakeMesh(baked);
    for (std::size_t v = 0; v < baked.VertexCount(); ++v)
        ASSERT_NEAR(baked.vertices[v].y, mesh->vertices[v].y + 1.0f, 1e-4f);
    const Bounds box = renderer.bounds();
    // The root's 10 units show up here but not in the baked vertices.
    EXPECT_NEAR(box.Center().x, 10.0f + mesh->bounds.Center().x, 1e-3f);
    EXPECT_NEAR(box.min.y, mesh->bounds.min.y + 1.0f, 1e-3f) << "the box follows the bones";
    EXPECT_NEAR(box.max.y, mesh->bounds.max.y + 1.0f, 1e-3f);
    // Computing the box from an already baked mesh must agree with `bounds()`.
    const Bounds bakedBox = renderer.BakedBounds(baked);
    EXPECT_NEAR(glm::distance(bakedBox.min, box.min) + glm::distance(bakedBox.max, box.max), 0.0f, 1e-4f);
}

// Effect time is world time multiplied by `simulationSpeed`, and an effect goes on playing until
// its last particle has died.
TEST(Effects, ParticleTimingFollowsSimulationSpeedAndTrailsForgetOldPoints) {
    World world;
    GameObject& object = world.CreateObject("Warp");
    auto& effect = object.AddComponent<ParticleEffect>();
    effect.duration = 1.0f;
    effect.startLifetime = 0.5f;
    effect.simulationSpeed = 0.5f;
    world.StepSeconds(1.5);
    EXPECT_TRUE(effect.isEmitting()) << "half speed: 0.75 s of 1 s emitted";
    // 2.5 s at half speed is 1.25 s of effect time: past the 1 s duration, but a particle born at
    // 1 s lives until 1.5 s.
    world.StepSeconds(1.0);
    EXPECT_FALSE(effect.isEmitting());
    EXPECT_TRUE(effect.isPlaying()) << "its last particles still live";
    // 3.7 s at half speed is 1.85 s, later than the last particle's end at 1.5 s.
    world.StepSeconds(1.2);
    EXPECT_FALSE(effect.isPlaying());

    auto& trail = object.AddComponent<TrailRenderer>();
    trail.time = 0.2f;
    // Thirty moves would leave about thirty points if none expired; only those from the last 0.2 s
    // may remain, and the range allows for rounding at either end.
    for (int i = 0; i < 30; ++i) {
        object.transform().Translate({0.5f, 0, 0});
        world.Step();
    }
    EXPECT_LE(trail.positionCount(), 14u);
    EXPECT_GE(trail.positionCount(), 11u);
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0u);
}
