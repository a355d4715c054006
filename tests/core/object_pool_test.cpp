// Object pools: handing out, taking back, automatic returns, group choices.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/object_pooler.h"
#include "core/random.h"
#include "core_world.h"

using namespace game;
using game::testing::CoreWorld;

namespace {

// Exercises object pools through the pooler: spawning by tag, returning at once or after a delay,
// and choosing a pool from a group. The fixture builds templates on an inactive shelf, wraps them
// in pools and groups, and activates a pooler once its lists are filled. A spawn takes a waiting
// copy from the pool's queue or makes a new one under the pool's holder, and a return switches the
// copy off and queues it again. Tests keep the shared Pool pointers, so they can look at a queue
// while the pooler works on it.
struct Pools : CoreWorld {
    engine::GameObject& templates = world.CreateObject("Templates");  // inactive shelf of templates
    ObjectPooler* pooler = nullptr;

    // Templates hang under this object, so they are inactive in the hierarchy whatever their own
    // flag says; copies sit under another parent and can be active.
    Pools() { templates.SetActive(false); }

    std::shared_ptr<Pool> MakePool(const std::string& templateName) {
        auto pool = std::make_shared<Pool>();
        // The name given here matters beyond the template: copies carry it, and by default it
        // becomes the pool's tag.
        pool->prefab = world.CreateObject(templateName, &templates.transform());
        return pool;
    }
    std::shared_ptr<PoolGroup> MakeGroup(const std::string& tag, std::vector<WeightedPool> pools) {
        auto group = std::make_shared<PoolGroup>();
        group->groupTag = tag;
        // When a test passes the same pointers to the pooler's list and to a group, both refer to
        // one Pool and therefore one queue.
        group->poolsInGroup = std::move(pools);
        return group;
    }
    /// The pooler as a scene makes it: data first, then activation.
    ObjectPooler& MakePooler(std::vector<std::shared_ptr<Pool>> pools,
                             std::vector<std::shared_ptr<PoolGroup>> groups = {}) {
        engine::GameObject& object = world.CreateObject("ObjectPooler");
        // Added while its object is inactive, the pooler does not set itself up on empty lists;
        // SetActive(true) below is what starts it.
        object.SetActive(false);
        pooler = &object.AddComponent<ObjectPooler>();
        pooler->pools = std::move(pools);
        pooler->poolGroups = std::move(groups);
        object.SetActive(true);
        return *pooler;
    }
};

}  // namespace

TEST_F(Pools, FirstSpawnMakesTheHolderAndReturnedObjectsAreReused) {
    ObjectPooler& pooler = MakePooler({MakePool("Bullet")});
    engine::GameObject* bullet = pooler.SpawnObject("Bullet");
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->name, "Bullet");
    EXPECT_TRUE(bullet->activeInHierarchy());
    engine::Transform* holder = bullet->transform().parent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->gameObject().name, "BulletPool");
    EXPECT_EQ(holder->parent(), &pooler.transform());

    pooler.ReturnObject(*bullet, "Bullet");
    EXPECT_FALSE(bullet->activeSelf());
    pooler.ReturnObject(*bullet, "Bullet");  // the second return finds it queued
    // A second entry for the same object would let two later spawns hand it out twice.
    EXPECT_EQ(pooler.poolsDictionary.at("Bullet")->poolQueue.size(), 1u);

    EXPECT_EQ(pooler.SpawnObject("Bullet"), bullet);
    EXPECT_TRUE(bullet->activeSelf());
    engine::GameObject* another = pooler.SpawnObject("Bullet");  // queue empty again: a new copy
    EXPECT_NE(another, bullet);
    EXPECT_EQ(another->transform().parent(), holder);
}

TEST_F(Pools, PreloadedCopiesWaitInactiveAndAreHandedOutBeforeAnyNewOne) {
    std::shared_ptr<Pool> pool = MakePool("Voice");
    // Set before the pooler is activated, because the copies are made then: the queue holds three
    // before the first spawn.
    pool->preloadCount = 3;
    ObjectPooler& pooler = MakePooler({pool});
    ASSERT_EQ(pool->poolQueue.size(), 3u);
    ASSERT_TRUE(pool->parent);
    EXPECT_EQ(pool->parent->childCount(), 3u);
    std::vector<engine::GameObject*> handedOut;
    for (int i = 0; i < 3; ++i) {
        handedOut.push_back(pooler.SpawnObject("Voice"));
        EXPECT_EQ(handedOut.back()->name, "Voice");
        EXPECT_TRUE(handedOut.back()->activeSelf());
    }
    EXPECT_EQ(pool->parent->childCount(), 3u) << "the preloaded copies served the first three";
    // The queue is empty by now, so this spawn has to make a fourth copy under the same holder.
    pooler.SpawnObject("Voice");
    EXPECT_EQ(pool->parent->childCount(), 4u);
}

TEST_F(Pools, EveryCopyMadeHasItsPlaceInTheQueueBeforeItComesBack) {
    // More copies out at once than a queue starts with: taking them all back
    // must not grow the queue (a return mid-level touches no heap).
    ObjectPooler& pooler = MakePooler({MakePool("Limb")});
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < 30; ++i) out.push_back(pooler.SpawnObject("Limb"));
    const Pool& pool = *pooler.poolsDictionary.at("Limb");
    EXPECT_EQ(pool.copiesMade, 30u);
    // Capacity is read after the spawns and before the returns, so finding the same value later
    // shows that the returns did not reallocate the queue.
    const std::size_t room = pool.poolQueue.capacity();
    EXPECT_GE(room, 30u);
    // Copies come back in the order they went out and the queue gives up its oldest entry first,
    // so the next round can be compared index by index.
    for (engine::GameObject* limb : out) pooler.ReturnObject(*limb, "Limb");
    EXPECT_EQ(pool.poolQueue.size(), 30u);
    EXPECT_EQ(pool.poolQueue.capacity(), room);
    // Handed out again from the queue: no new copy is counted.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(pooler.SpawnObject("Limb"), out[std::size_t(i)]);
    EXPECT_EQ(pool.copiesMade, 30u);
}

TEST_F(Pools, PositionFormsPlaceTheObject) {
    ObjectPooler& pooler = MakePooler({MakePool("Explosion")});
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    engine::GameObject* placed = pooler.SpawnObject("Explosion", glm::vec3(1, 2, 3), turned);
    EXPECT_NEAR(glm::distance(placed->transform().position(), glm::vec3(1, 2, 3)), 0, 1e-5f);
    // A quaternion and its negative describe the same rotation, hence the absolute value of the
    // dot product.
    EXPECT_NEAR(std::abs(glm::dot(placed->transform().rotation(), turned)), 1, 1e-5f);
    pooler.ReturnObject(*placed, "Explosion");
    // A reused object keeps where it was returned unless told otherwise.
    EXPECT_NEAR(glm::distance(pooler.SpawnObject("Explosion")->transform().position(), glm::vec3(1, 2, 3)), 0,
                1e-5f);
}

TEST_F(Pools, TagComesFromTheTemplateUnlessToldOtherwise) {
    auto named = MakePool("SliceIndicator");
    auto tagged = MakePool("Cube");
    // With nameAsTag off the pooler keeps the tag set by hand, while the copies are still named
    // after the template.
    tagged->nameAsTag = false;
    tagged->poolTag = "Marker";
    ObjectPooler& pooler = MakePooler({named, tagged});
    EXPECT_EQ(named->poolTag, "SliceIndicator");
    ASSERT_NE(pooler.SpawnObject("Marker"), nullptr);
    EXPECT_EQ(pooler.SpawnObject("Marker")->name, "Cube");
    // Here Cube is a name and not a tag, so the lookup finds no pool.
    EXPECT_EQ(pooler.SpawnObject("Cube"), nullptr);
}

TEST_F(Pools, AutoReturnAfterItsDelayInGameTime) {
    auto pool = MakePool("AudioSource");
    pool->autoReturn = true;
    pool->autoReturnDelay = 1.0f;
    ObjectPooler& pooler = MakePooler({pool});
    engine::GameObject* emitter = pooler.SpawnObject("AudioSource");
    // The steps total 0.9 s and then 1.1 s, on either side of the 1 s delay.
    world.StepSeconds(0.9);
    EXPECT_TRUE(emitter->activeSelf());
    world.StepSeconds(0.2);
    EXPECT_FALSE(emitter->activeSelf());
    EXPECT_EQ(pool->poolQueue.size(), 1u);

    // This spawn starts a fresh 1 s delay, and the pause comes before any of it has passed, so 1.1
    // s after the relaunch is enough to end it.
    emitter = pooler.SpawnObject("AudioSource");
    hub.PauseGame();
    world.StepSeconds(3.0);
    EXPECT_TRUE(emitter->activeSelf());  // game time stood still
    hub.RelaunchGame();
    world.StepSeconds(1.1);
    EXPECT_FALSE(emitter->activeSelf());
}

TEST_F(Pools, DelayedReturnOfAnObjectDestroyedMeanwhileDoesNothing) {
    ObjectPooler& pooler = MakePooler({MakePool("Shuriken")});
    engine::GameObject* shuriken = pooler.SpawnObject("Shuriken");
    pooler.DelayedReturnObject(*shuriken, "Shuriken", 0.5f);
    world.Destroy(*shuriken);
    world.StepSeconds(1.0);
    // The 0.5 s delay is over by now; a destroyed object queued here would be what the next spawn
    // hands out.
    EXPECT_TRUE(pooler.poolsDictionary.at("Shuriken")->poolQueue.empty());
    EXPECT_NE(pooler.SpawnObject("Shuriken"), nullptr);  // and a fresh copy is made
}

TEST_F(Pools, UnknownTagsAreLoggedAndStopTheOperation) {
    ObjectPooler& pooler = MakePooler({MakePool("Bullet")});
    engine::GameObject& stray = world.CreateObject("Stray");
    EXPECT_EQ(pooler.SpawnObject("Bulet"), nullptr);
    pooler.ReturnObject(stray, "Bulet");
    pooler.DelayedReturnObject(stray, "Bulet", 0.1f);
    // One line for each of the three calls. No step has run, so the delayed form checks its tag
    // when called and not when its delay ends.
    EXPECT_EQ(log.Count("There was no in poolDict Bulet"), 3);
    // A return switches its object off, so a stray that is still active shows that the calls
    // stopped at the unknown tag.
    EXPECT_TRUE(stray.activeSelf());
    EXPECT_EQ(pooler.SpawnRandomObject("Blod"), nullptr);
    EXPECT_EQ(pooler.SpawnWeightedRandomObject("Blod", glm::vec3(1)), nullptr);
    EXPECT_EQ(log.Count("Threse is no poolgroup with grouptag == Blod"), 2);
}

TEST_F(Pools, WeightedChoiceGivesTheFirstPoolTheDrawOfZero) {
    struct Case {
        std::vector<int> weights;
        std::vector<double> chances;
    };
    // The chances fit a draw of whole numbers from 0 to the total weight, both ends included.
    // Weights 1 and 3 give five draws: 0 and 1 pick the first pool, 2 to 4 the second, hence 2/5
    // and 3/5. With 2, 0, 2 the draws 0 to 2 pick the first and 3 and 4 the third. A total of zero
    // leaves the single draw 0, which goes to the first.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {1.0, 0.0, 0.0}},
        {{1, 3}, {2.0 / 5, 3.0 / 5}},
        {{2, 0, 2}, {3.0 / 5, 0.0, 2.0 / 5}},
    };
    constexpr int kDraws = 20000;
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<Pool>> pools;
        std::vector<WeightedPool> entries;
        for (std::size_t i = 0; i < c.weights.size(); ++i) {
            pools.push_back(MakePool("Splash" + std::to_string(i)));
            entries.push_back({c.weights[i], pools.back()});
        }
        ObjectPooler& pooler = MakePooler(pools, {MakeGroup("Blood", entries)});
        // A fixed seed repeats the same draws on each run, so the tolerance below cannot fail by
        // chance now and then.
        Random::InitState(7);
        std::vector<int> counts(c.weights.size());
        for (int draw = 0; draw < kDraws; ++draw) {
            engine::GameObject* splash = pooler.SpawnWeightedRandomObject("Blood");
            ASSERT_NE(splash, nullptr);
            // Names run from Splash0 to Splash2, so the last character is the pool's index; this
            // holds for up to ten pools.
            const int index = splash->name.back() - '0';
            ++counts[std::size_t(index)];
            pooler.ReturnObject(*splash, splash->name);
        }
        // One standard deviation is at most about 0.0035 at 20000 draws, so 0.015 leaves room for
        // noise yet still tells 2/5 from the 1/4 that plain proportions would give.
        for (std::size_t i = 0; i < counts.size(); ++i)
            EXPECT_NEAR(double(counts[i]) / kDraws, c.chances[i], 0.015) << "pool " << i;
        // The next case reuses the same tags, so this pooler and its copies go before another is
        // made.
        world.Destroy(pooler.gameObject());
        world.Step();
    }
}

TEST_F(Pools, UniformChoiceReachesEveryPool) {
    auto red = MakePool("Red"), green = MakePool("Green");
    // Both weights are zero, yet half the draws each is expected: the uniform choice does not
    // depend on them.
    ObjectPooler& pooler = MakePooler({red, green}, {MakeGroup("Blood", {{0, red}, {0, green}})});
    Random::InitState(3);
    int reds = 0;
    constexpr int kDraws = 4000;
    for (int draw = 0; draw < kDraws; ++draw) {
        engine::GameObject* splash = pooler.SpawnRandomObject("Blood");
        reds += splash->name == "Red";
        pooler.ReturnObject(*splash, splash->name);
    }
    // One standard deviation is about 0.008 at 4000 draws, so 0.03 is nearly four of them.
    EXPECT_NEAR(double(reds) / kDraws, 0.5, 0.03);
}

TEST_F(Pools, EmptyGroupsHandOutNothing) {
    ObjectPooler& pooler = MakePooler({}, {MakeGroup("Nothing", {})});
    // Zero total weight alone still yields the first pool, as the weighted test shows; an empty
    // group has no first pool, so the result is null.
    EXPECT_EQ(pooler.SpawnWeightedRandomObject("Nothing", glm::vec3(1), glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(log.Count("Return null with 0 weight. Maybe weight are not assigned."), 1);
    EXPECT_EQ(pooler.SpawnRandomObject("Nothing"), nullptr);
    EXPECT_EQ(log.CountContaining("Nothing", engine::LogType::Error), 1);
}

TEST_F(Pools, GroupPoolsMissingFromThePoolListAreAddedWithAWarning) {
    auto listed = MakePool("Limb"), unlisted = MakePool("Debris");
    ObjectPooler& pooler = MakePooler({listed}, {MakeGroup("Robot", {{1, listed}, {1, unlisted}})});
    // The tag is set by hand because this pool was not in the list the pooler worked through, and
    // the warning quotes it.
    unlisted->poolTag = "Debris";
    pooler.TryResolveUnassignedPools();
    EXPECT_EQ(pooler.pools.size(), 2u);
    EXPECT_EQ(log.Count("There is Debris pool in Robot pool group, but not in Pools! Added automatically."),
              1);
    EXPECT_EQ(log.lines.back().type, engine::LogType::Warning);
    // Run again after the list has grown, so that Debris can be found by its tag in the spawn
    // below.
    pooler.InitializePooler();
    EXPECT_NE(pooler.SpawnObject("Debris"), nullptr);
    EXPECT_EQ(pooler.groupTagToHisPoolTagsDictionary.at("Robot"),
              (std::vector<std::string>{"Limb", "Debris"}));
}

TEST_F(Pools, ANewScenesPoolerStartsWithFreshQueuesAndHolders) {
    auto pool = std::make_shared<Pool>();
    engine::GameObject& bulletTemplate = world.CreateObject("Bullet");
    bulletTemplate.SetActive(false);
    // Both scenes copy from this one template, so it has to survive the scene changes.
    world.DontDestroyOnLoad(bulletTemplate);
    pool->prefab = bulletTemplate;
    // Both scenes capture the same Pool, so the object outlives the first scene; the second pooler
    // must not hand out what the first one left in its queue.
    auto build = [pool](engine::Scene& scene) {
        scene.CreateObject("ObjectPooler").AddComponent<ObjectPooler>().pools = {pool};
        return true;
    };
    world.sceneManager().AddToBuildList("First", build);
    world.sceneManager().AddToBuildList("Second", build);
    ASSERT_TRUE(world.sceneManager().LoadNow("First"));
    engine::GameObject* old = ObjectPooler::Instance()->SpawnObject("Bullet");
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->activeSelf());  // copied from an inactive template, handed out active
    ObjectPooler::Instance()->ReturnObject(*old, "Bullet");
    // The handle turns false once its object is gone, whereas the raw pointer could not be tested
    // after the scene change.
    const engine::Handle<engine::GameObject> oldHandle(old);
    world.sceneManager().LoadScene("Second");
    world.Step();
    EXPECT_FALSE(oldHandle);
    engine::GameObject* fresh = ObjectPooler::Instance()->SpawnObject("Bullet");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->transform().parent()->gameObject().name, "BulletPool");
    EXPECT_EQ(fresh->scene()->name(), "Second");
}
