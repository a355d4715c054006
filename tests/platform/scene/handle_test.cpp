// Handles read absent once their target is gone, and template copies point
// their internal references at the copy.

#include <gtest/gtest.h>

#include "platform/scene/world.h"

using namespace engine;

namespace {

class Link : public Component {
    ENGINE_COMPONENT(Link)
public:
    Handle<Transform> inside;    ///< a transform within the same hierarchy
    Handle<Link> sibling;        ///< a component within the same hierarchy
    Handle<GameObject> outside;  ///< an object outside the hierarchy
    std::vector<Handle<GameObject>> several;
    int value = 0;
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

/// Copies its reference one by one into a list that grows, so handles are
/// copied, then moved, while the template is being copied.
class Gatherer : public Component {
    ENGINE_COMPONENT(Gatherer)
public:
    Handle<Link> later;  ///< a component copied after this one
    std::vector<Handle<Link>> gathered;
    Gatherer() = default;
    Gatherer(const Gatherer& other) : Component(other), later(other.later) {
        for (int i = 0; i < 9; ++i) gathered.push_back(other.later);
    }
};

}  // namespace

TEST(Handles, ReadAbsentAfterDestructionEvenWhenTheSlotIsReused) {
    World world;
    Handle<GameObject> first = world.CreateObject("First");
    Handle<Link> link = first->AddComponent<Link>();
    world.Destroy(*first);
    world.StepFrames(1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(link);
    EXPECT_EQ(first.Get(), nullptr);
    // New objects may take the freed slots; the old handles still read absent.
    for (int i = 0; i < 10; ++i) world.CreateObject("New").AddComponent<Link>();
    EXPECT_FALSE(first);
    EXPECT_FALSE(link);
}

TEST(Handles, SceneChangeLeavesHandlesAbsent) {
    World world;
    world.sceneManager().AddToBuildList("Level", [](Scene& scene) {
        scene.CreateObject("Fresh");
        return true;
    });
    Handle<GameObject> old = world.CreateObject("Old");
    world.sceneManager().LoadScene("Level");
    world.StepFrames(1);
    EXPECT_FALSE(old);
    EXPECT_NE(world.activeScene().Find("Fresh"), nullptr);
}

TEST(Instantiate, CopyRepointsInternalReferencesAndKeepsExternalOnes) {
    World world;
    GameObject& outsider = world.CreateObject("Outsider");
    GameObject& root = world.CreateObject("Enemy");
    GameObject& head = world.CreateObject("Head", &root.transform());
    head.transform().SetLocalPosition({0, 1.7f, 0});
    Link& rootLink = root.AddComponent<Link>();
    Link& headLink = head.AddComponent<Link>();
    rootLink.inside = head.transform();
    rootLink.sibling = headLink;  // copied after the root's link: fixed up afterwards
    rootLink.outside = outsider;
    rootLink.several = {Handle<GameObject>(head), Handle<GameObject>(outsider)};
    rootLink.value = 7;
    headLink.sibling = rootLink;

    GameObject& copy = world.Instantiate(root, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    Link* copyLink = copy.GetComponent<Link>();
    GameObject* copyHead =
        copy.transform().Find("Head") ? &copy.transform().Find("Head")->gameObject() : nullptr;
    ASSERT_NE(copyLink, nullptr);
    ASSERT_NE(copyHead, nullptr);
    EXPECT_EQ(copy.name, "Enemy");
    EXPECT_EQ(copyLink->value, 7);
    EXPECT_EQ(copyLink->inside.Get(), &copyHead->transform());
    EXPECT_EQ(copyLink->sibling.Get(), copyHead->GetComponent<Link>());
    EXPECT_EQ(copyHead->GetComponent<Link>()->sibling.Get(), copyLink);
    EXPECT_EQ(copyLink->outside.Get(), &outsider);
    EXPECT_EQ(copyLink->several[0].Get(), copyHead);
    EXPECT_EQ(copyLink->several[1].Get(), &outsider);
    EXPECT_NEAR(copyHead->transform().position().y, 1.7f, 1e-5f);
    EXPECT_NEAR(copyHead->transform().position().x, 5.0f, 1e-5f);
    // Fields are copied as they stand; the copy is then woken once of its own.
    EXPECT_EQ(copyLink->awakeCount, rootLink.awakeCount + 1);
    EXPECT_EQ(rootLink.inside.Get(), &head.transform());  // the original is untouched
}

TEST(Instantiate, HandlesMadeAndMovedInsideACopyConstructorPointAtTheCopy) {
    World world;
    GameObject& root = world.CreateObject("Root");
    Gatherer& gatherer = root.AddComponent<Gatherer>();
    GameObject& child = world.CreateObject("Child", &root.transform());
    gatherer.later = child.AddComponent<Link>();

    GameObject& copy = world.Instantiate(root);
    const Link* copiedLink = copy.transform().GetChild(0).gameObject().GetComponent<Link>();
    const Gatherer* copied = copy.GetComponent<Gatherer>();
    ASSERT_NE(copiedLink, nullptr);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->later.Get(), copiedLink);
    ASSERT_EQ(copied->gathered.size(), 9u);
    for (const Handle<Link>& handle : copied->gathered) EXPECT_EQ(handle.Get(), copiedLink);

    // Outside a template copy a handle keeps its target.
    Handle<Link> plain = copied->later;
    std::vector<Handle<Link>> moved(3, gatherer.later);
    moved.push_back(gatherer.later);
    EXPECT_EQ(plain.Get(), copiedLink);
    for (const Handle<Link>& handle : moved) EXPECT_EQ(handle.Get(), gatherer.later.Get());
}

TEST(Instantiate, CopyOfAnInactiveTemplateStaysInactive) {
    World world;
    GameObject& prototype = world.CreateObject("Bullet");
    prototype.SetActive(false);
    Link& link = prototype.AddComponent<Link>();
    GameObject& copy = world.Instantiate(prototype);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(copy.GetComponent<Link>()->awakeCount, 0);
    copy.SetActive(true);
    EXPECT_EQ(copy.GetComponent<Link>()->awakeCount, 1);
    EXPECT_EQ(link.awakeCount, 0);
}

TEST(Transforms, ReparentingKeepsOrResetsTheWorldPose) {
    World world;
    GameObject& parent = world.CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(EulerRotation({0, 90, 0}));
    GameObject& child = world.CreateObject("Child");
    child.transform().SetPosition({1, 2, 3});

    child.transform().SetParent(&parent.transform(), true);
    EXPECT_NEAR(glm::distance(child.transform().position(), glm::vec3(1, 2, 3)), 0, 1e-4f);

    child.transform().SetParent(nullptr, true);
    child.transform().SetParent(&parent.transform(), false);  // the local pose (1,2,3) is kept
    // +90° about Y maps local +X to world −Z and local +Z to world +X.
    EXPECT_NEAR(glm::distance(child.transform().position(), glm::vec3(13, 2, -1)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(parent.transform().forward(), glm::vec3(1, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(parent.transform().InverseTransformPoint(child.transform().position()),
                              glm::vec3(1, 2, 3)),
                0, 1e-4f);
}

TEST(Transforms, LookRotationPointsForwardAndKeepsUp) {
    const glm::quat look = LookRotation({1, 0, 1}, {0, 1, 0});
    EXPECT_NEAR(glm::distance(look * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1, 0, 1))), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(look * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 0, 1e-5f);
    const glm::vec3 euler = EulerAnglesOf(EulerRotation({30, 45, 10}));
    EXPECT_NEAR(euler.x, 30, 1e-3f);
    EXPECT_NEAR(euler.y, 45, 1e-3f);
    EXPECT_NEAR(euler.z, 10, 1e-3f);
}
