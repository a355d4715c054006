// Scenes, templates and assets read from content files: hierarchy, overrides,
// references, and every kind of data error with its file and pointer.

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "platform/content/content_schema.h"
#include "platform/log/log.h"

using namespace engine;
using namespace engine::testing;

namespace {

// Paths in a template start at its root: Body/Feet is two levels below Swordsman. In .#Hands the
// dot is the Swordsman itself and the part after # names a component. That component is listed
// after the Walker that refers to it, so the reference cannot be bound while the Walker is being
// read.
constexpr const char* kSwordsman = R"({
  "name": "Swordsman", "tag": "Enemy", "layer": 9,
  "components": [{"type": "Walker", "movementSpeed": 3, "stand": "Body/Feet", "hands": ".#Hands",
                  "table": "asset:tables/speeds"},
                 {"type": "Hands"}],
  "children": [{"name": "Body", "children": [{"name": "Feet", "position": [0, -1, 0]},
                                             {"name": "Head", "components": [{"type": "Hands", "fingers": 2}]}]}]
})";

// Both enemies copy one template. A Walker entry here changes the Walker that came with the copy:
// fields it leaves out keep the template's values. Enemy1 refers to Enemy2, which comes later in
// the file, so binding has to wait until the later objects exist. Overrides reach a nested object
// by its path from the copy's root.
constexpr const char* kLevel = R"({
  "objects": [
    {"name": "Route", "children": [{"name": "Point1", "children": [{"name": "Stand", "position": [1, 2, 3]}]}]},
    {"template": "enemies/Swordsman", "name": "Enemy1", "position": [5, 0, 0], "rotation": [0, 90, 0],
     "components": [{"type": "Walker", "movementSpeed": 6, "MoveTypeToNextPoint": "Jump",
                     "partner": "Enemy2#Walker", "targets": ["Route/Point1", "Enemy2"],
                     "steps": [{"duration": 0.5, "move": "Jump"}, {}]}],
     "overrides": {"Body/Head": {"active": false, "components": [{"type": "Hands", "fingers": 4}]}}},
    {"template": "enemies/Swordsman", "name": "Enemy2",
     "components": [{"type": "Walker", "stand": "Route/Point1/Stand"}]}
  ]
})";

// Writes the files and nothing more: a test still has to call UseBuildList and then LoadNow to get
// a scene, and may replace a file before that.
struct LevelFiles : ContentWorld {
    LevelFiles() {
        files.Set("templates/enemies/Swordsman.json", kSwordsman);
        files.Set("assets/tables/speeds.json",
                  R"({"type": "Table", "values": [1, 2, 3], "tint": [1, 0, 0]})");
        files.Set("scenes/Level1.json", kLevel);
    }
};

TEST(ContentScene, TemplateInstancesWithOverridesLoadWithReferencesResolved) {
    LevelFiles level;
    ASSERT_TRUE(level.UseBuildList({"Level1"}));
    ASSERT_TRUE(level.world.sceneManager().LoadNow("Level1"));
    Scene& scene = level.world.activeScene();
    EXPECT_EQ(scene.name(), "Level1");
    // The index is the position in the build list given above, counted from 0.
    EXPECT_EQ(scene.buildIndex(), 0);
    // Route, Enemy1 and Enemy2. The template the enemies were copied from must not show up as a
    // fourth root.
    ASSERT_EQ(scene.rootTransforms().size(), 3u);

    GameObject* enemy1 = scene.Find("Enemy1");
    GameObject* enemy2 = scene.Find("Enemy2");
    ASSERT_TRUE(enemy1 && enemy2);
    EXPECT_EQ(enemy1->tag, "Enemy");
    EXPECT_EQ(enemy1->layer, 9);
    EXPECT_NEAR(enemy1->transform().position().x, 5, 1e-5);
    EXPECT_NEAR(enemy1->transform().eulerAngles().y, 90, 1e-3);

    auto* walker1 = enemy1->GetComponent<Walker>();
    auto* walker2 = enemy2->GetComponent<Walker>();
    ASSERT_TRUE(walker1 && walker2);
    // Overridden in the scene, kept from the template, and the untouched copy keeps the template's values.
    EXPECT_EQ(walker1->movementSpeed, 6);
    EXPECT_EQ(walker1->moveType, MoveType::Jump);
    EXPECT_EQ(walker2->movementSpeed, 3);
    // Template paths start at each copy's root; scene paths at the scene's roots.
    EXPECT_EQ(walker1->stand.Get(), enemy1->transform().Find("Body/Feet"));
    // The scene's stand replaces the template's Body/Feet, and with it the starting point of the
    // path changes from the copy's root to the scene.
    EXPECT_EQ(walker2->stand.Get(), scene.Find("Route/Point1/Stand")->transform().Find(""));
    // This reference comes from the template, yet it must lead to the copy's own Hands and not to
    // the template's.
    EXPECT_EQ(walker1->hands.Get(), enemy1->GetComponent<Hands>());
    EXPECT_EQ(walker1->partner.Get(), walker2);
    ASSERT_EQ(walker1->targets.size(), 2u);
    EXPECT_EQ(walker1->targets[0].Get(), scene.Find("Route/Point1"));
    EXPECT_EQ(walker1->targets[1].Get(), enemy2);
    ASSERT_EQ(walker1->steps.size(), 2u);
    EXPECT_EQ(walker1->steps[0].move, MoveType::Jump);
    // The second step is {} in the file, so 1 is the default duration of a step.
    EXPECT_EQ(walker1->steps[1].duration, 1);
    // One asset, shared by both copies.
    ASSERT_TRUE(walker1->table);
    // Compares the pointers, not the contents: two equal but separately loaded tables would fail
    // here.
    EXPECT_EQ(walker1->table, walker2->table);
    EXPECT_EQ(walker1->table->values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(walker1->table->tint, glm::vec4(1, 0, 0, 1));

    // Enemy1's override switches its Head off and raises fingers from 2 to 4. Enemy2's Head is
    // checked as well, because an override written into the shared template would show up there.
    GameObject& head1 = enemy1->transform().Find("Body/Head")->gameObject();
    GameObject& head2 = enemy2->transform().Find("Body/Head")->gameObject();
    EXPECT_FALSE(head1.activeSelf());
    EXPECT_EQ(head1.GetComponent<Hands>()->fingers, 4);
    EXPECT_TRUE(head2.activeSelf());
    EXPECT_EQ(head2.GetComponent<Hands>()->fingers, 2);
}

TEST(ContentScene, EveryObjectWakesBeforeAnyStarts) {
    ContentWorld level;
    level.files.Set("scenes/Order.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Walker"}], "children": [{"name": "A1", "components": [{"type": "Walker"}]}]},
        {"name": "B", "components": [{"type": "Walker"}]}]})");
    std::vector<std::string> calls;
    // This builder gives the test a moment between BuildScene, which makes the Walkers, and the
    // waking of the scene. Hooking calls up after LoadNow would be too late to record Awake and
    // OnEnable.
    level.world.sceneManager().AddToBuildList("Order", [&](Scene& scene) {
        ContentErrors errors;
        const bool built = level.content.BuildScene("Order", scene, errors);
        std::vector<Walker*> walkers;
        scene.FindObjectsOfType(walkers, true);
        for (Walker* walker : walkers) walker->calls = &calls;
        EXPECT_TRUE(calls.empty()) << "nothing wakes while the scene is being built";
        return built;
    });
    ASSERT_TRUE(level.world.sceneManager().LoadNow("Order"));
    level.world.StepFrames(1);
    // Awake and OnEnable come as a pair for each object, parent before child, with A's child ahead
    // of the next root B. The Starts follow in the same order once the last object is enabled.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake",
                                               "B.OnEnable", "A.Start", "A1.Start", "B.Start"}));
}

TEST(ContentScene, TemplatesAreKeptAsleepAndCopiesRepointInnerReferences) {
    LevelFiles level;
    GameObject* source = level.content.Template("enemies/Swordsman");
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->activeInHierarchy());
    EXPECT_EQ(source, level.content.Template("enemies/Swordsman")) << "read once";

    // The copy becomes active although its source is not. Its stand must lead into the copy
    // itself; a handle copied unchanged would still point at the Feet of the source.
    GameObject& copy = level.world.Instantiate(*source);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(copy.GetComponent<Walker>()->stand.Get(), copy.transform().Find("Body/Feet"));

    // A pool asset names the template, and a pooler checks its tags are unique.
    level.files.Set("assets/pools/enemy.json",
                    R"({"type": "TestPool", "poolTag": "Enemy", "prefab": "template:enemies/Swordsman"})");
    // The pool file is written after the template was loaded, so assets are read on request. Its
    // prefab must be the very object that Template returned, not a second reading of the file.
    auto pool = level.content.Asset<TestPool>("pools/enemy");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->prefab.Get(), source);
}

struct BrokenCase {
    const char* what;
    const char* scene;    // text of scenes/Broken.json
    // Not necessarily the scene: a mistake inside an asset or template is reported for that file,
    // with a pointer into it.
    const char* file;     // file the error names
    // Text that cannot be parsed has no place to point at; the error then says (file).
    const char* pointer;  // JSON pointer it names
    const char* message;  // part of what it says
};

TEST(ContentErrors, EveryKindOfErrorNamesFileAndPointer) {
    const BrokenCase cases[] = {
        {"not JSON", R"({"objects": [)", "scenes/Broken.json", "(file)", "not valid JSON"},
        {"unknown type", R"({"objects": [{"components": [{"type": "Flyer"}]}]})", "scenes/Broken.json",
         "/objects/0/components/0/type", "unknown component type 'Flyer'"},
        {"unknown field", R"({"objects": [{"components": [{"type": "Walker", "speed": 1}]}]})",
         "scenes/Broken.json", "/objects/0/components/0/speed", "unknown field 'speed' of Walker"},
        {"unknown object key", R"({"objects": [{"colour": 1}]})", "scenes/Broken.json", "/objects/0/colour",
         "unknown key 'colour'"},
        {"wrong type", R"({"objects": [{"components": [{"type": "Walker", "movementSpeed": "fast"}]}]})",
         "scenes/Broken.json", "/objects/0/components/0/movementSpeed",
         "expected a number, found the string"},
        {"bad enum member",
         R"({"objects": [{"components": [{"type": "Walker", "MoveTypeToNextPoint": "Fly"}]}]})",
         "scenes/Broken.json", "/objects/0/components/0/MoveTypeToNextPoint",
         "expected a MoveType (Walk, Jump)"},
        {"short vector", R"({"objects": [{"position": [1, 2]}]})", "scenes/Broken.json",
         "/objects/0/position", "expected an array of 3 numbers"},
        {"wrong type in a record",
         R"({"objects": [{"components": [{"type": "Walker", "steps": [{"duration": true}]}]}]})",
         "scenes/Broken.json", "/objects/0/components/0/steps/0/duration", "expected a number"},
        {"dangling reference",
         R"({"objects": [{"components": [{"type": "Walker", "stand": "Route/Nowhere"}]}]})",
         "scenes/Broken.json", "/objects/0/components/0/stand", "no object 'Route/Nowhere'"},
        {"missing component",
         R"({"objects": [{"name": "P", "components": [{"type": "Walker", "hands": "P"}]}]})",
         "scenes/Broken.json", "/objects/0/components/0/hands", "'P' has no Hands"},
        {"wrong component",
         R"({"objects": [{"name": "P", "components": [{"type": "Walker", "hands": "P#Walker"}]}]})",
         "scenes/Broken.json", "/objects/0/components/0/hands", "'P' is a Walker, not a Hands"},
        {"missing asset",
         R"({"objects": [{"components": [{"type": "Walker", "table": "asset:tables/none"}]}]})",
         "scenes/Broken.json", "/objects/0/components/0/table", "missing asset 'tables/none'"},
        {"asset of another type",
         R"({"objects": [{"components": [{"type": "Walker", "table": "asset:pools/a"}]}]})",
         "scenes/Broken.json", "/objects/0/components/0/table",
         "asset 'pools/a' is a TestPool, expected a Table"},
        {"broken asset",
         R"({"objects": [{"components": [{"type": "Walker", "table": "asset:tables/bad"}]}]})",
         "assets/tables/bad.json", "/values/1", "expected a whole number"},
        {"asset referring to a scene object",
         R"({"objects": [{"components": [{"type": "Pooler", "pools": ["asset:pools/scene"]}]}]})",
         "assets/pools/scene.json", "/prefab", "cannot refer to scene objects"},
        {"missing template", R"({"objects": [{"template": "enemies/Ghost"}]})", "scenes/Broken.json",
         "/objects/0/template", "missing template 'enemies/Ghost'"},
        {"template containing itself", R"({"objects": [{"template": "loop"}]})", "templates/loop.json",
         "/children/0/template", "template 'loop' contains itself"},
        {"override of a missing child",
         R"({"objects": [{"template": "enemies/Swordsman", "overrides": {"Tail": {}}}]})",
         "scenes/Broken.json", "/objects/0/overrides/Tail", "no object 'Tail'"},
        {"duplicate pool tag",
         R"({"objects": [{"components": [{"type": "Pooler", "pools": ["asset:pools/a", "asset:pools/b"]}]}]})",
         "scenes/Broken.json", "/objects/0/components/0/pools/1", "duplicate pool tag 'Bullet'"},
    };
    for (const BrokenCase& c : cases) {
        LevelFiles level;
        level.files.Set("assets/pools/a.json", R"({"type": "TestPool", "poolTag": "Bullet"})");
        level.files.Set("assets/pools/b.json", R"({"type": "TestPool", "poolTag": "Bullet"})");
        // Route is an object of Level1, which is loaded by then, and the reference must fail all
        // the same because it stands in an asset.
        level.files.Set("assets/pools/scene.json", R"({"type": "TestPool", "prefab": "Route"})");
        level.files.Set("assets/tables/bad.json", R"({"type": "Table", "values": [1, 2.5]})");
        level.files.Set("templates/loop.json", R"({"children": [{"template": "loop"}]})");
        level.files.Set("scenes/Broken.json", c.scene);
        // Listing Broken must succeed even when its text is not JSON: content errors come up at
        // the load, not when the build list is made.
        ASSERT_TRUE(level.UseBuildList({"Level1", "Broken"})) << c.what;
        ASSERT_TRUE(level.world.sceneManager().LoadNow("Level1"));

        // Capturing begins after Level1 has loaded, so the lines checked below stem from the
        // attempt to load Broken.
        LogCapture log;
        Log::SetStderrEnabled(false);
        // LoadScene makes a request that is carried out as the frame runs, so one frame has to
        // pass before the log is checked.
        level.world.sceneManager().LoadScene("Broken");
        level.world.StepFrames(1);
        Log::SetStderrEnabled(true);

        const std::string expected = std::string(c.file) + ": " + c.pointer + ": ";
        bool found = false;
        // One line has to carry both the prefix and the message; a match spread over two errors
        // does not count. Further errors in the log are allowed.
        for (const LogLine& line : log.lines)
            found |= line.text.starts_with(expected) && line.text.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": no error \"" << expected << "..." << c.message << "\"";
        // Never half-loaded: the level stays whole and nothing of the broken scene lingers.
        EXPECT_EQ(level.world.activeScene().name(), "Level1") << c.what;
        EXPECT_EQ(level.world.activeScene().rootTransforms().size(), 3u) << c.what;
        EXPECT_TRUE(log.Contains("scene 'Broken' failed to load; the current scene stays")) << c.what;
    }
}

TEST(ContentErrors, ValidationReportsEveryErrorOfAFile) {
    LevelFiles level;
    // Replaces the valid Level1 from LevelFiles. The first Walker has two mistakes, a string for a
    // number and a reference to nothing. Both have to be reported, so a bad field must not end the
    // reading of its component, nor keep references from being checked.
    level.files.Set("scenes/Level1.json", R"({"objects": [
        {"components": [{"type": "Walker", "movementSpeed": "x", "stand": "Nowhere"}]},
        {"components": [{"type": "Ghost"}]}]})");
    // The second Level1 is the duplicate at /scenes/1, and Missing at /scenes/2 has no file.
    // Neither may keep the errors inside Level1 from being reported.
    level.files.Set("build_list.json", R"({"scenes": ["Level1", "Level1", "Missing"]})");
    ContentErrors errors;
    level.content.ValidateAll(errors);
    for (const char* fragment : {"build_list.json: /scenes/1: scene 'Level1' is listed twice",
                                 "build_list.json: /scenes/2: missing scene file scenes/Missing.json",
                                 "/objects/0/components/0/movementSpeed", "/objects/0/components/0/stand",
                                 "/objects/1/components/0/type"})
        EXPECT_TRUE(errors.Contains(fragment)) << fragment;
    EXPECT_EQ(level.world.activeScene().rootTransforms().size(), 0u) << "validation activates nothing";
}

TEST(ContentSchema, DescribesEveryRegisteredTypeAndField) {
    ContentWorld level;
    const nlohmann::json schema = ContentSchema(level.registry);
    const nlohmann::json& walker = schema["$defs"]["component:Walker"];
    EXPECT_EQ(walker["properties"]["type"]["const"], "Walker");
    EXPECT_EQ(walker["properties"]["movementSpeed"]["type"], "number");
    // A field of an enum or record type refers to a shared definition under $defs instead of
    // repeating it.
    EXPECT_EQ(walker["properties"]["MoveTypeToNextPoint"]["$ref"], "#/$defs/MoveType");
    EXPECT_EQ(walker["properties"]["steps"]["items"]["$ref"], "#/$defs/Step");
    // Makes a misspelt field invalid by the schema too, in line with the loader's unknown field
    // error.
    EXPECT_EQ(walker["additionalProperties"], false);
    EXPECT_EQ(schema["$defs"]["MoveType"]["enum"], nlohmann::json({"Walk", "Jump"}));
    EXPECT_EQ(schema["$defs"]["asset:Table"]["properties"]["type"]["const"], "Table");
}

}  // namespace
