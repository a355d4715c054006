// The engine and core types as content files write them: a small level with
// physics, rendering, an animator, a screen and pools loads into a world set
// up with every engine system, its values arrive, and the world runs on them.
// Bad data in these types is reported with its file and JSON pointer.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/engine_setup.h"
#include "app/game_content.h"
#include "core/object_pooler.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/content/content.h"
#include "platform/content/content_schema.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"
#include "platform/services/services.h"
#include "platform/slicer/sliceable.h"
#include "platform/slicer/slicer_system.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event_system.h"

using namespace engine;

namespace {

// The tests below rely on these numbers. The ground box is 1 high and centred at -0.5, so its top
// is at y = 0; the crate has half height 0.5 and should come to rest with its position at y = 0.5.
// Paths such as "Canvas/Start#Image" name an object and then one of its components. Changing a
// value here means changing its row in the case table or its check in the running test.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Ground", "layer": 8, "components": [{"type": "BoxCollider", "size": [20, 1, 20], "center": [0, -0.5, 0]}]},
  {"name": "Crate", "position": [0, 3, 0], "components": [
    {"type": "BoxCollider", "size": [1, 1, 1]},
    {"type": "RigidBody", "mass": 2, "angularDrag": 0.5},
    {"type": "MeshFilter", "sharedMesh": "asset:meshes/Crate"},
    {"type": "MeshRenderer", "sharedMaterials": ["asset:materials/Wood"]},
    {"type": "Sliceable", "cutFaceMaterial": "asset:materials/Wood", "capUvScale": 2}]},
  {"name": "Barrel", "position": [5, 0.6, 0], "components": [
    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.2, "direction": 2, "isTrigger": true},
    {"type": "MeshFilter", "sharedMesh": "asset:meshes/Crate"}]},
  {"name": "Swordsman", "components": [{"type": "Animator", "controller": "asset:animators/Swordsman", "speed": 2,
    "humanoidBones": [{"bone": "Hips", "transform": "Swordsman/Hips"}]}],
   "children": [{"name": "Hips"}]},
  {"name": "Canvas", "layer": 5, "components": [{"type": "Canvas", "sortingOrder": 3}], "children": [
    {"name": "Start", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [300, 90]},
      {"type": "Image", "sprite": "start_button", "color": [1, 0.5, 0]},
      {"type": "Button", "targetGraphic": "Canvas/Start#Image"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Tap to start", "fontSize": 48}]}]},
    {"template": "ui/Volume", "name": "Volume", "components": [{"type": "Slider", "maxValue": 10}]}]},
  {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "asset:sounds/Slash", "volume": 0.5}]},
  {"name": "Pooler", "components": [
    {"type": "ObjectPooler", "pools": ["asset:pools/Blood"], "poolGroups": ["asset:pools/Splashes"]}]}
]})";

// One in-memory content file. Both pointers refer to string literals, so the struct owns nothing
// and can sit in constant tables.
struct File {
    const char* path;
    const char* text;
};

// Assets and templates that kLevel refers to: "asset:pools/Blood" is found under
// assets/pools/Blood.json and "template:effects/Blood" under templates/effects/Blood.json. Some
// files exist just because another file needs them; Sparks, for one, is reached through the
// Splashes group.
constexpr File kFiles[] = {
    {"assets/meshes/Crate.json", R"({"type": "ProceduralMesh", "shape": "Box", "size": [1, 1, 1]})"},
    {"assets/materials/Wood.json", R"({"type": "Material", "name": "Wood", "color": [0.6, 0.4, 0.2]})"},
    {"assets/sprites/start_button.json", R"({"type": "Sprite", "size": [300, 90]})"},
    {"assets/sounds/Slash.json", R"({"type": "AudioClip", "name": "Slash", "length": 0.4})"},
    {"assets/animators/Swordsman.json", R"({"type": "AnimatorController", "name": "Swordsman",
      "parameters": [{"name": "Attack", "type": "Trigger"}],
      "layers": [{"states": [
        {"name": "Idle", "length": 1, "loop": true,
         "transitions": [{"destination": "Attack", "conditions": [{"parameter": "Attack", "mode": "If"}]}]},
        {"name": "Attack", "length": 0.5,
         "transitions": [{"destination": "Idle", "hasExitTime": true, "exitTime": 1}]}]}]})"},
    {"assets/pools/Blood.json",
     R"({"type": "Pool", "prefab": "template:effects/Blood", "autoReturn": true, "autoReturnDelay": 0.5})"},
    {"assets/pools/Sparks.json", R"({"type": "Pool", "prefab": "template:effects/Sparks"})"},
    {"assets/pools/Splashes.json", R"({"type": "PoolGroup", "groupTag": "Splashes",
      "poolsInGroup": [{"weight": 1, "pool": "asset:pools/Blood"}, {"weight": 3, "pool": "asset:pools/Sparks"}]})"},
    {"templates/effects/Blood.json",
     R"({"name": "Blood", "components": [{"type": "ParticleEffect", "duration": 0.25, "loop": true}]})"},
    {"templates/effects/Sparks.json", R"({"name": "Sparks", "components": [{"type": "ParticleEffect"}]})"},
    // The template's value lies outside the default range 0..1: the instance's range must apply first.
    {"templates/ui/Volume.json",
     R"({"name": "Volume", "components": [{"type": "Slider", "value": 7, "wholeNumbers": true}]})"},
};

/// A preference store that counts commits, to see the write-back take its turn.
class CountingStore final : public PreferenceStore {
public:
    // Starts at zero and rises only in Commit, so a test can compare it directly with the number
    // of frames stepped.
    int commits = 0;
    // Reads and writes go straight to the in-memory store, so a value that was set can be read
    // back before any commit.
    int GetInt(std::string_view key, int fallback) const override { return inner_->GetInt(key, fallback); }
    float GetFloat(std::string_view key, float fallback) const override {
        return inner_->GetFloat(key, fallback);
    }
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        return inner_->GetString(key, fallback);
    }
    void SetInt(std::string_view key, int value) override { inner_->SetInt(key, value); }
    void SetFloat(std::string_view key, float value) override { inner_->SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override { inner_->SetString(key, value); }
    bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
    void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
    void DeleteAll() override { inner_->DeleteAll(); }
    // Counts without forwarding: the setters have already changed the inner store, so nothing is
    // held back waiting for this call.
    void Commit() override { ++commits; }
    // Left out of the count, so that commits measures Commit calls alone.
    void Checkpoint() override {}

private:
    std::unique_ptr<PreferenceStore> inner_ = PreferenceStore::InMemory();
};

/// A world set up as the program sets it up, with the level files in memory.
struct GameWorld {
    // The members are built before this body runs, so content already exists while registry and
    // files are still empty. Both are filled here, ahead of any Load or ValidateFile. The sprite
    // library is shared by the whole process and is cleared first, so that sprites registered by
    // an earlier test cannot satisfy a lookup in this one.
    GameWorld() {
        SpriteLibrary::Instance().Clear();
        app::RegisterContentTypes(registry);
        for (const File& file : kFiles) files.Set(file.path, file.text);
        files.Set("scenes/Level.json", kLevel);
        // The build list gives the scene by its bare name: "Level" stands for scenes/Level.json,
        // and Load asks for the same name.
        files.Set("build_list.json", R"({"scenes": ["Level"]})");
    }
    // Clears again on the way out, so that a later test that does not use GameWorld starts without
    // this world's sprites.
    ~GameWorld() { SpriteLibrary::Instance().Clear(); }

    // The order of these members matters. InstallEngineSystems needs world and store to exist, and
    // content needs world, registry and files. Destruction runs backwards, so content and systems
    // go before the world, store, files and registry they were made from.
    TypeRegistry registry;
    MemoryContentFiles files;
    CountingStore store;
    World world;
    app::EngineSystems systems = app::InstallEngineSystems(world, store);
    Content content{world, registry, files};

    // The second step runs only if the first succeeds, because && stops at a failed build list;
    // either failure gives false, which the tests assert on.
    bool Load() { return content.AddBuildList() && world.sceneManager().LoadNow("Level"); }
    GameObject& Object(const char* path) {
        GameObject* found = world.activeScene().Find(path);
        // Throwing ends the test with the missing path in the message, where returning a reference
        // through a null pointer would be undefined behaviour.
        if (!found) throw std::runtime_error(std::string("no object ") + path);
        return *found;
    }
};

TEST(ContentTypes, LevelValuesArriveInEveryModule) {
    GameWorld game;
    ASSERT_TRUE(game.Load());
    // One frame runs before the values are read. The animator is still in Idle afterwards, because
    // its way out needs the Attack trigger and nothing has set it.
    game.world.StepFrames(1);

    // One row of the table: a reader turns whatever it checks into a double, so that numbers,
    // flags and identity checks share one comparison. A yes-or-no check yields 1 or 0.
    struct Case {
        const char* path;
        const char* what;
        // A std::function and not a plain function pointer, because one of the readers captures
        // game to look up a second object.
        std::function<double(GameObject&)> read;
        double expected;
    };
    const Case cases[] = {
        {"Ground", "BoxCollider.size", [](GameObject& o) { return o.GetComponent<BoxCollider>()->size.x; },
         20},
        {"Ground", "BoxCollider.center",
         [](GameObject& o) { return o.GetComponent<BoxCollider>()->center.y; }, -0.5},
        {"Crate", "RigidBody.mass", [](GameObject& o) { return o.GetComponent<RigidBody>()->mass; }, 2},
        {"Crate", "RigidBody.angularDrag",
         [](GameObject& o) { return o.GetComponent<RigidBody>()->angularDrag; }, 0.5},
        {"Crate", "MeshFilter.sharedMesh: a box of 24 vertices",
         [](GameObject& o) { return double(o.GetComponent<MeshFilter>()->sharedMesh->VertexCount()); }, 24},
        {"Crate", "MeshRenderer.sharedMaterials colour",
         [](GameObject& o) { return o.GetComponent<MeshRenderer>()->sharedMaterials.at(0)->color.y; }, 0.4},
        {"Crate", "Sliceable.capUvScale",
         [](GameObject& o) { return o.GetComponent<Sliceable>()->capUvScale; }, 2},
        {"Crate", "Sliceable.cutFaceMaterial is the renderer's asset",
         [](GameObject& o) {
             // Compares the two references and not the colours, so a second material with equal
             // values would fail. Both fields name asset:materials/Wood.
             return double(o.GetComponent<Sliceable>()->cutFaceMaterial ==
                           o.GetComponent<MeshRenderer>()->sharedMaterials.at(0));
         },
         1},
        {"Barrel", "CapsuleCollider.direction",
         [](GameObject& o) { return o.GetComponent<CapsuleCollider>()->direction; }, 2},
        {"Barrel", "CapsuleCollider.isTrigger",
         [](GameObject& o) { return double(o.GetComponent<CapsuleCollider>()->isTrigger); }, 1},
        {"Barrel", "MeshFilter.sharedMesh is the crate's: a mesh asset is built once",
         [&game](GameObject& o) {
             // Barrel and Crate name the same mesh file from different objects; equality here
             // means that they share one mesh, so a change made to it through one would show on
             // the other.
             return double(o.GetComponent<MeshFilter>()->sharedMesh ==
                           game.Object("Crate").GetComponent<MeshFilter>()->sharedMesh);
         },
         1},
        {"Swordsman", "Animator.speed", [](GameObject& o) { return o.GetComponent<Animator>()->speed; }, 2},
        {"Swordsman", "Animator.controller plays its first state",
         [](GameObject& o) {
             return double(o.GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
         },
         1},
        {"Swordsman", "Animator.humanoidBones reach the bone table",
         [](GameObject& o) {
             // The level gives the bone as the scene path "Swordsman/Hips", while Find looks for
             // the child relative to the Swordsman, so both routes must end at the same transform.
             return double(o.GetComponent<Animator>()->GetBoneTransform(HumanBodyBones::Hips) ==
                           o.transform().Find("Hips"));
         },
         1},
        {"Canvas", "Canvas.sortingOrder",
         [](GameObject& o) { return o.GetComponent<Canvas>()->sortingOrder; }, 3},
        {"Canvas/Start", "RectTransform.sizeDelta",
         [](GameObject& o) { return o.GetComponent<RectTransform>()->sizeDelta.x; }, 300},
        {"Canvas/Start", "Image.color", [](GameObject& o) { return o.GetComponent<Image>()->color.y; }, 0.5},
        {"Canvas/Start", "Image.sprite by name, sized by its asset",
         [](GameObject& o) { return o.GetComponent<Image>()->sprite->size.y; }, 90},
        {"Canvas/Start", "Image.sprite joined the library",
         [](GameObject& o) {
             // The library was cleared when the world was built, so the entry found here came from
             // loading this level.
             return double(SpriteLibrary::Instance().Find("start_button") == o.GetComponent<Image>()->sprite);
         },
         1},
        {"Canvas/Start", "Button.targetGraphic",
         [](GameObject& o) {
             // The path "Canvas/Start#Image" points back at the button's own object, so the
             // resolved reference must be the Image next to it.
             return double(o.GetComponent<Button>()->targetGraphic.Get() == o.GetComponent<Image>());
         },
         1},
        {"Canvas/Start/Label", "Text.fontSize",
         [](GameObject& o) { return o.GetComponent<Text>()->fontSize; }, 48},
        {"Canvas/Start/Label", "Text.text",
         [](GameObject& o) { return double(o.GetComponent<Text>()->text == "Tap to start"); }, 1},
        {"Canvas/Volume", "Slider.maxValue from the instance",
         [](GameObject& o) { return o.GetComponent<Slider>()->maxValue(); }, 10},
        {"Canvas/Volume", "Slider.value from the template, inside the instance's range",
         [](GameObject& o) { return o.GetComponent<Slider>()->value(); }, 7},
        {"Speaker", "AudioSource.volume", [](GameObject& o) { return o.GetComponent<AudioSource>()->volume; },
         0.5},
        {"Speaker", "AudioSource.clip length",
         [](GameObject& o) { return o.GetComponent<AudioSource>()->clip->length; }, 0.4},
        {"Pooler", "ObjectPooler.pools tag from the template's name",
         [](GameObject& o) {
             // The Blood pool file sets no poolTag, so the key "Blood" has to come from the name
             // inside its template.
             return double(o.GetComponent<game::ObjectPooler>()->poolsDictionary.contains("Blood"));
         },
         1},
        {"Pooler", "PoolGroup total weight",
         [](GameObject& o) {
             // Splashes holds Blood with weight 1 and Sparks with weight 3, so the total is 1 + 3
             // = 4.
             return o.GetComponent<game::ObjectPooler>()->poolGroupsDictionary.at("Splashes")->totalWeight;
         },
         4},
    };
    for (const Case& c : cases) {
        // Adds the object path and the checked field to a failure, which would otherwise show just
        // two numbers from a shared line.
        SCOPED_TRACE(std::string(c.path) + ": " + c.what);
        // The tolerance absorbs the widening of floats: 0.4f becomes about 0.400000006 as a
        // double, far inside 1e-5. The 1 or 0 of a yes-or-no row still differs by a whole unit
        // when it fails.
        EXPECT_NEAR(c.read(game.Object(c.path)), c.expected, 1e-5);
    }
}

TEST(ContentTypes, LoadedLevelRunsOnTheInstalledSystems) {
    GameWorld game;
    ASSERT_TRUE(game.Load());
    // Leaves time for the crate to drop 2.5 units, from y = 3 to y = 0.5, and to settle before its
    // height is checked.
    game.world.StepSeconds(2);

    // The crate fell onto the ground and rests on it.
    EXPECT_NEAR(game.Object("Crate").transform().position().y, 0.5, 0.05);
    // Ground rays use layer 8 by name; the crate lies in the way but is on another layer.
    RaycastHit hit;
    // The ray starts at y = 10 and meets the ground at y = 0 after 10 of its 20 units. This is an
    // ASSERT because the next line dereferences hit.collider, which needs a hit.
    ASSERT_TRUE(
        game.systems.physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, LayerMask::GetMask({"Ground"})));
    // Compares addresses, so it must be this very object and not one that merely has the same
    // name.
    EXPECT_EQ(&hit.collider->gameObject(), &game.Object("Ground"));

    // The controller's transitions drive the animator.
    auto* animator = game.Object("Swordsman").GetComponent<Animator>();
    // The transition from Idle to Attack has this trigger as its one condition and declares no
    // exit time, so it need not wait for Idle's 1 s loop to end.
    animator->SetTrigger("Attack");
    game.world.StepFrames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    // Attack lasts 0.5 s, which is 0.25 s at speed 2, so the step covers its exit with time to
    // spare. The trigger must have been used up by then, or Idle would lead straight back into
    // Attack.
    game.world.StepSeconds(0.5);  // one pass of 0.5 s at speed 2, then the exit
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // The pool copies its template and takes the copy back after its delay in game time.
    game::ObjectPooler* pooler = game::ObjectPooler::Instance();
    // The pooler is reached through its static instance, which the loaded level has to have
    // provided; a null here would make the following call invalid, hence the ASSERT.
    ASSERT_TRUE(pooler);
    // The tag passed in is the dictionary key taken from the template's name, not the path of the
    // pool file.
    GameObject* blood = pooler->SpawnObject("Blood");
    ASSERT_TRUE(blood);
    ASSERT_TRUE(blood->GetComponent<ParticleEffect>());
    // An exact comparison is fine, since 0.25 has an exact float value.
    EXPECT_EQ(blood->GetComponent<ParticleEffect>()->duration, 0.25f);
    EXPECT_TRUE(blood->activeSelf());
    // Steps past the pool's autoReturnDelay of 0.5 s by 0.1 s. The same pointer is read
    // afterwards, so being returned must mean being switched off and not being destroyed.
    game.world.StepSeconds(0.6);
    EXPECT_FALSE(blood->activeSelf());
}

TEST(ContentTypes, EngineSetupInstallsEverySystemAndNamesTheLayers) {
    GameWorld game;
    World& world = game.world;
    // These checks compare addresses: what the world hands out by type must be the object that
    // systems refers to, so that a test changing one sees the effect in the other.
    EXPECT_EQ(world.GetSystem<PhysicsWorld>(), &game.systems.physics);
    EXPECT_EQ(world.GetSystem<RenderSettings>(), &game.systems.renderSettings);
    EXPECT_EQ(world.GetSystem<SlicerSystem>(), &game.systems.slicer);
    EXPECT_EQ(world.GetSystem<AnimationSystem>(), &game.systems.animation);
    EXPECT_EQ(world.GetSystem<TweenEngine>(), &game.systems.tweens);
    EXPECT_EQ(world.GetSystem<UiEventSystem>(), &game.systems.uiEvents);
    EXPECT_EQ(world.GetSystem<AudioSystem>(), &game.systems.audio);
    EXPECT_EQ(world.GetSystem<Services>(), &game.systems.services);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), app::kLayerGround);
    // Layer 8 is bit 8 of the mask, and 1 << 8 = 256.
    EXPECT_EQ(LayerMask::GetMask({"Ground"}), 256u);
    EXPECT_EQ(LayerMask::NameToLayer("Sword"), app::kLayerSword);
    // The write-back commits once at the end of every frame.
    world.StepFrames(3);
    // The level is not loaded in this test and the counter starts at zero, so a total of 3 after 3
    // frames also rules out a commit during setup.
    EXPECT_EQ(game.store.commits, 3);
}

TEST(ContentTypes, BoneNamesMatchTheAnimationFolder) {
    TypeRegistry registry;
    app::RegisterContentTypes(registry);
    const EnumInfo* bones = registry.FindEnum(typeid(HumanBodyBones));
    ASSERT_TRUE(bones);
    // The loop below checks just the members that are registered, so a forgotten bone would pass
    // it unnoticed. Comparing the number of members with Count closes that gap.
    ASSERT_EQ(bones->members.size(), std::size_t(HumanBodyBones::Count));
    for (const auto& [name, value] : bones->members)
        EXPECT_EQ(name, HumanBodyBoneName(HumanBodyBones(value)));
}

// Broken data, each case one scene (and its assets) with the error it must give.
struct BrokenCase {
    // Also becomes the test's name once its other characters are replaced, so two cases must still
    // differ after that replacement.
    const char* name;
    // A JSON array only; the test wraps it in the object that a scene file needs.
    const char* scene;  ///< objects of scenes/Broken.json
    // Added after the common files, which every case can use as well, such as asset:pools/Blood.
    File extra;         ///< one more file, or {nullptr, nullptr}
    // Rows that leave out the file or the start of the pointer match on the rest, so they are less
    // strict about where the error is reported.
    const char* error;  ///< "file: /pointer: message" fragment
};

// Indices in the expected pointers count from 0. In the first case the Blood pool takes its tag
// from its template's name, while BloodAgain switches nameAsTag off and sets "Blood" by hand, so
// the clash is reported at pools/1, the second entry. In the flat capsule case the two round ends
// of radius 1 already need a height of 2, so height 1 is refused. The slider case sets no range,
// so its value 3 is measured against the default 0 to 1.
const BrokenCase kBroken[] = {
    {"duplicate pool tag",
     R"([{"name": "Pooler", "components": [{"type": "ObjectPooler",
        "pools": ["asset:pools/Blood", "asset:pools/BloodAgain"]}]}])",
     {"assets/pools/BloodAgain.json",
      R"({"type": "Pool", "prefab": "template:effects/Sparks", "nameAsTag": false,
       "poolTag": "Blood"})"},
     "scenes/Broken.json: /objects/0/components/0/pools/1: duplicate pool tag 'Blood'"},
    {"duplicate group tag",
     R"([{"name": "Pooler", "components": [{"type": "ObjectPooler",
        "poolGroups": ["asset:pools/Splashes", "asset:pools/Splashes"]}]}])",
     {nullptr, nullptr},
     "scenes/Broken.json: /objects/0/components/0/poolGroups/1: duplicate group tag 'Splashes'"},
    {"pool without a template",
     R"([{"name": "Pooler", "components": [{"type": "ObjectPooler",
        "pools": ["asset:pools/Empty"]}]}])",
     {"assets/pools/Empty.json", R"({"type": "Pool"})"},
     "assets/pools/Empty.json: /prefab: no template to copy"},
    {"transition to a missing state",
     R"([{"name": "A", "components": [{"type": "Animator",
        "controller": "asset:animators/Bad"}]}])",
     {"assets/animators/Bad.json", R"({"type": "AnimatorController", "layers": [{"states": [
        {"name": "Idle", "transitions": [{"destination": "Run"}]}]}]})"},
     "assets/animators/Bad.json: /layers/0/states/0/transitions/0/destination: layer 'Base Layer' has no "
     "state 'Run'"},
    {"condition on an undeclared parameter",
     R"([{"name": "A", "components": [{"type": "Animator",
        "controller": "asset:animators/Bad"}]}])",
     {"assets/animators/Bad.json", R"({"type": "AnimatorController", "layers": [{"states": [{"name": "Idle",
        "transitions": [{"destination": "Idle", "conditions": [{"parameter": "Jump"}]}]}]}]})"},
     "/layers/0/states/0/transitions/0/conditions/0/parameter: the controller has no parameter 'Jump'"},
    {"unknown condition mode",
     R"([{"name": "A", "components": [{"type": "Animator",
        "controller": "asset:animators/Bad"}]}])",
     {"assets/animators/Bad.json", R"({"type": "AnimatorController", "parameters": [{"name": "P"}],
        "layers": [{"states": [{"name": "Idle",
        "transitions": [{"destination": "Idle", "conditions": [{"parameter": "P", "mode": "Above"}]}]}]}]})"},
     "/conditions/0/mode: expected a AnimatorConditionMode"},
    {"capsule axis out of range",
     R"([{"name": "A", "components": [{"type": "CapsuleCollider", "direction": 3}]}])",
     {nullptr, nullptr},
     "scenes/Broken.json: /objects/0/components/0/direction: expected an axis"},
    {"massless body",
     R"([{"name": "A", "components": [{"type": "RigidBody", "mass": 0}]}])",
     {nullptr, nullptr},
     "scenes/Broken.json: /objects/0/components/0/mass: expected kilograms above 0"},
    {"unknown mesh shape",
     R"([{"name": "A", "components": [{"type": "MeshFilter", "sharedMesh": {"shape": "Cone"}}]}])",
     {nullptr, nullptr},
     "scenes/Broken.json: /objects/0/components/0/sharedMesh/shape: expected a MeshShape"},
    {"flat capsule mesh",
     R"([{"name": "A", "components": [{"type": "MeshFilter",
        "sharedMesh": {"shape": "Capsule", "radius": 1, "height": 1}}]}])",
     {nullptr, nullptr},
     "scenes/Broken.json: /objects/0/components/0/sharedMesh/height: a capsule is at least"},
    {"mesh that is neither",
     R"([{"name": "A", "components": [{"type": "MeshFilter", "sharedMesh": "Crate"}]}])",
     {nullptr, nullptr},
     "/objects/0/components/0/sharedMesh: expected a procedural mesh"},
    {"unknown sprite",
     R"([{"name": "A", "components": [{"type": "Image", "sprite": "nowhere"}]}])",
     {nullptr, nullptr},
     "scenes/Broken.json: /objects/0/components/0/sprite: missing asset 'sprites/nowhere'"},
    {"fill outside 0..1",
     R"([{"name": "A", "components": [{"type": "Image", "fillAmount": 1.5}]}])",
     {nullptr, nullptr},
     "scenes/Broken.json: /objects/0/components/0/fillAmount: expected a share from 0 to 1"},
    {"slider range backwards",
     R"([{"name": "A", "components": [{"type": "Slider", "minValue": 5, "maxValue": 2}]}])",
     {nullptr, nullptr},
     "scenes/Broken.json: /objects/0/components/0/minValue: minValue 5 is above maxValue 2"},
    {"slider value outside its range",
     R"([{"name": "A", "components": [{"type": "Slider", "value": 3}]}])",
     {nullptr, nullptr},
     "scenes/Broken.json: /objects/0/components/0/value: value 3 lies outside the range 0 to 1"},
    {"nameless clip",
     R"([{"name": "A", "components": [{"type": "AudioSource", "clip": "asset:sounds/Nameless"}]}])",
     {"assets/sounds/Nameless.json", R"({"type": "AudioClip", "length": 1})"},
     "assets/sounds/Nameless.json: /name: a clip needs a name"},
    {"enemy running backwards",
     R"([{"name": "A", "components": [{"type": "StrikingEnemy", "movementSpeed": -2}]}])",
     {nullptr, nullptr},
     "scenes/Broken.json: /objects/0/components/0/movementSpeed: expected a number of 0 or more, found -2"},
    {"misspelt field",
     R"([{"name": "A", "components": [{"type": "Text", "texts": "x"}]}])",
     {nullptr, nullptr},
     "scenes/Broken.json: /objects/0/components/0/texts: unknown field 'texts' of Text"},
};

// Holds no state of its own; the test body builds a new GameWorld for each case, so files added
// for one case do not reach the next.
class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, ReportsFileAndPointer) {
    const BrokenCase& broken = GetParam();
    GameWorld game;
    // Wraps the case's array into a whole file: [{"name": "A"}] becomes {"objects": [{"name":
    // "A"}]}, which is why the expected pointers begin with /objects.
    game.files.Set("scenes/Broken.json", std::string(R"({"objects": )") + broken.scene + "}");
    // A null path marks a case without an extra file and must be skipped before text is used.
    if (broken.extra.path) game.files.Set(broken.extra.path, broken.extra.text);
    ContentErrors errors;
    // The errors are expected here, so stderr is silenced around the call and switched back on
    // before the checks.
    Log::SetStderrEnabled(false);
    // Validates the file by its path without loading it, so the scene needs no entry in the build
    // list.
    game.content.ValidateFile("scenes/Broken.json", errors);
    Log::SetStderrEnabled(true);
    std::string all;
    // Gathered just for the failure message, to show what was reported instead of the expected
    // text.
    for (const ContentError& error : errors.all()) all += error.ToString() + "\n";
    // Looks for the expected fragment among the errors, so further errors from the same broken
    // data do not fail the case.
    EXPECT_TRUE(errors.Contains(broken.error)) << "expected: " << broken.error << "\nfound:\n" << all;
}

// Runs the test body once per row of kBroken, so one wrong message fails under its own name and
// the other rows still run.
INSTANTIATE_TEST_SUITE_P(ContentTypes, BrokenContent, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "fill outside 0..1" becomes "fill_outside_0__1". The cast
                             // to unsigned char is needed because std::isalnum is undefined for
                             // negative values.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace

TEST(ContentTypes, TheSchemaStatesEveryDeclaredRange) {
    // Each range the loader enforces on a field appears in that field's schema.
    TypeRegistry registry;
    // No world is needed here: the registry alone carries the fields and their bounds, and the
    // schema is produced from it.
    app::RegisterContentTypes(registry);
    // Copied into a value, so that it outlives the schema returned by the call.
    const nlohmann::json defs = ContentSchema(registry)["$defs"];
    // Counts the fields that were compared, so that the test can tell a full pass from a loop that
    // found nothing.
    int ranges = 0;
    for (const auto& type : registry.types()) {
        // Components are listed under a prefix and other types under their bare name, so
        // StrikingEnemy is looked up as "component:StrikingEnemy".
        const std::string def = (type->kind == TypeKind::Component ? "component:" : "") + type->name;
        for (const FieldInfo& field : type->fields) {
            if (!field.bounds) continue;
            ++ranges;
            const nlohmann::json& schema = defs[def]["properties"][field.name];
            // JSON Schema has separate keywords for the two kinds of lower bound: with a limit of
            // 0, "minimum" accepts 0 and "exclusiveMinimum" refuses it. Looking for the matching
            // one also catches a bound written under the wrong keyword.
            const std::string bound = field.bounds->exclusiveMinimum ? "exclusiveMinimum" : "minimum";
            // If the keyword is absent, value returns -1e300, which no sensible declared minimum
            // equals, so a missing range shows up as a failed comparison.
            EXPECT_EQ(schema.value(bound, -1e300), field.bounds->minimum) << type->name << "." << field.name;
        }
    }
    // Without this check the test would pass when no field had bounds at all, because the loop
    // would compare nothing.
    EXPECT_GT(ranges, 0) << "the game declares ranges";
    // A fixed example that does not take its expected number from the registry. It matches the
    // broken case above, where a movementSpeed of -2 is refused.
    EXPECT_EQ(defs["component:StrikingEnemy"]["properties"]["movementSpeed"]["minimum"], 0);
}
