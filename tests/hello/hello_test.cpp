// The engine in one page: make a world, put an object with a component in
// it, run one second of frames, and look at what happened.

#include <gtest/gtest.h>

#include "platform/scene/world.h"

using namespace engine;

namespace {

// A component is a class with ENGINE_COMPONENT first in its body; the world
// calls its lifecycle methods. This one walks forward at a steady speed and
// counts its frames.
class Walker : public Component {
    ENGINE_COMPONENT(Walker)
public:
    float speed = 2.0f;  ///< units per second
    int frames = 0;
    bool started = false;

    void Start() override { started = true; }
    void Update() override {
        ++frames;
        // deltaTime is the game time of this frame (1/60 s when headless).
        transform().Translate(transform().forward() * speed * world().time().deltaTime());
    }
};

// Timed behaviour reads top to bottom as a routine.
class Greeter : public Component {
    ENGINE_COMPONENT(Greeter)
public:
    std::string said;
    void Start() override { StartRoutine(SayHello()); }

private:
    Routine SayHello() {
        said = "...";
        co_await WaitSeconds(0.5);  // half a second of game time
        said = "hello";
    }
};

}  // namespace

TEST(Hello, AnObjectWalksForOneSecond) {
    // 1. A world owns the scenes, the clock, input and routines.
    World world;

    // 2. Objects live in the active scene; components are added to objects.
    GameObject& hero = world.CreateObject("Hero");
    Walker& walker = hero.AddComponent<Walker>();
    Greeter& greeter = hero.AddComponent<Greeter>();

    // 3. Start runs before the first frame call, not when the component is added.
    EXPECT_FALSE(walker.started);

    // 4. Step one second of headless frames (60 frames of 1/60 s).
    world.StepSeconds(1.0);

    // 5. Every frame called Update once, and the walker went 2 units along +Z.
    EXPECT_TRUE(walker.started);
    EXPECT_EQ(walker.frames, 60);
    EXPECT_NEAR(hero.transform().position().z, 2.0f, 1e-4f);

    // 6. The routine waited its half second and went on.
    EXPECT_EQ(greeter.said, "hello");

    // 7. Destruction waits for the end of the frame; a handle then reads absent.
    Handle<GameObject> handle = hero;
    world.Destroy(hero);
    EXPECT_TRUE(handle);
    world.StepFrames(1);
    EXPECT_FALSE(handle);
}
