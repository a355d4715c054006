// Objects freed from their parents mid-level become roots without the heap:
// a scene keeps room in its root list for every object alive.

#include <gtest/gtest.h>

#include "common/heap_calls.h"
#include "platform/scene/world.h"

using namespace engine;

TEST(RootRoom, ObjectsFreedFromTheirParentsTouchNoHeap) {
    World world;
    Scene& scene = world.activeScene();
    GameObject& body = world.CreateObject("body");
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 40; ++i) pieces.push_back(&world.CreateObject("piece", &body.transform()));

    const long heapCalls = engine::testing::HeapCallsDuring([&] {
        for (GameObject* piece : pieces) world.Reparent(*piece, nullptr, true);
    });

    EXPECT_EQ(heapCalls, 0);
    EXPECT_EQ(scene.rootTransforms().size(), 41u);
    EXPECT_TRUE(body.transform().children().empty());
}
