// A kept lookup gives the world's own answers after every kind of change to
// the hierarchy and to activation.

#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/component_cache.h"
#include "platform/scene/world.h"

using namespace engine;

namespace {

class Marker : public Component {
    ENGINE_COMPONENT(Marker)
};

// Three markers, two on roots and one on a child, so that the order of the answers depends on the
// hierarchy.
struct CacheWorld : ::testing::Test {
    World world;
    GameObject& first = world.CreateObject("First");
    GameObject& second = world.CreateObject("Second");
    GameObject& child = world.CreateObject("Child", &second.transform());
    // One cache serves the whole test; only then can an answer kept from before a change show up
    // as wrong.
    ComponentCache<Marker> cache;

    CacheWorld() {
        for (GameObject* object : {&first, &second, &child}) object->AddComponent<Marker>();
    }
    /// The cache and the world agree on the first marker and on every marker, in order.
    void ExpectSameAnswers(const char* after) {
        // The vectors hold pointers, so equal means the very same components in the same order,
        // not just as many.
        std::vector<Marker*> fromWorld, fromCache;
        world.FindObjectsOfType(fromWorld);
        cache.FindObjectsOfType(world, fromCache);
        EXPECT_EQ(fromCache, fromWorld) << "after " << after;
        EXPECT_EQ(cache.FindObjectOfType(world), world.FindObjectOfType<Marker>()) << "after " << after;
    }
};

}  // namespace

TEST_F(CacheWorld, FollowsEveryChangeOfTheHierarchyAndOfActivation) {
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // Filled in by the second change and used by several later ones, so the order of the table
    // matters. The lambdas capture it by reference and see the value set then.
    GameObject* made = nullptr;
    const Change changes[] = {
        {"deactivating the first", [&] { first.SetActive(false); }},
        {"a new object at the root", [&] { (made = &world.CreateObject("Made"))->AddComponent<Marker>(); }},
        {"reordering the roots", [&] { made->transform().SetSiblingIndex(0); }},
        {"a marker added to an inactive object", [&] { first.AddComponent<Marker>(); }},
        {"reactivating the first", [&] { first.SetActive(true); }},
        {"moving the child to the root", [&] { child.transform().SetParent(nullptr); }},
        {"a copy of a subtree", [&] { world.Instantiate(second, &first.transform()); }},
        {"a destroyed object",
         [&] {
             // Destruction takes effect at the end of a frame, hence the step. The child was moved
             // to the root earlier and so outlives its former parent.
             world.Destroy(second);
             world.Step();
         }},
        {"a destroyed marker",
         [&] {
             // Removes only the component; the object stays, because the next change still needs
             // it.
             world.Destroy(*made->GetComponent<Marker>());
             world.Step();
         }},
        {"a root kept across loads", [&] { world.DontDestroyOnLoad(*made); }},
    };
    // Fills the cache before the first change, so that there is something kept that could go
    // stale.
    ExpectSameAnswers("the first look");
    // Changes are not undone: each one starts from the hierarchy the previous ones left.
    for (const Change& change : changes) {
        change.apply();
        ExpectSameAnswers(change.name);
    }
}

TEST_F(CacheWorld, ALoadedSceneReplacesWhatWasKept) {
    world.sceneManager().AddToBuildList("Next", [](Scene& scene) {
        scene.CreateObject("Fresh").AddComponent<Marker>();
        return true;
    });
    // Makes the cache hold markers of the old scene before the load replaces them.
    ExpectSameAnswers("the first look");
    ASSERT_TRUE(world.sceneManager().LoadNow("Next"));
    ExpectSameAnswers("the load");
    ASSERT_NE(cache.FindObjectOfType(world), nullptr);
    // Agreement alone could mean that both sides still return an old marker; the name proves it is
    // the one from the loaded scene.
    EXPECT_EQ(cache.FindObjectOfType(world)->gameObject().name, "Fresh");
}
