// The central update lists and their driver.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mono_cached.h"
#include "core_world.h"

using namespace game;
using game::testing::CoreWorld;

namespace {

using Calls = std::vector<std::string>;

/// Writes each of its three calls into a shared list; may act on itself while called.
class Ticker : public MonoCached {
    ENGINE_COMPONENT(Ticker)
public:
    Calls* calls = nullptr;
    std::string label;
    bool deactivateInUpdate = false;
    bool throwInUpdate = false;
    engine::Handle<engine::GameObject> wakeInUpdate;  // activated from inside our CustomUpdate

    void CustomUpdate() override {
        Note("Update");
        if (throwInUpdate) throw std::runtime_error("ticker failed");
        if (wakeInUpdate) wakeInUpdate->SetActive(true);
        if (deactivateInUpdate) gameObject().SetActive(false);
    }
    void CustomFixedUpdate() override { Note("Fixed"); }
    void CustomLateUpdate() override { Note("Late"); }

private:
    void Note(const char* what) {
        if (calls) calls->push_back(label + "." + what);
    }
};

/// Overrides only the physics-step call.
class FixedOnly : public MonoCached {
    ENGINE_COMPONENT(FixedOnly)
public:
    int fixedCalls = 0;
    void CustomFixedUpdate() override { ++fixedCalls; }
};

struct Dispatch : CoreWorld {
    Calls calls;

    Ticker& AddTicker(const std::string& label, bool active = true) {
        engine::GameObject& object = world.CreateObject(label);
        object.SetActive(active);
        Ticker& ticker = object.AddComponent<Ticker>();
        ticker.calls = &calls;
        ticker.label = label;
        return ticker;
    }
    /// Runs one frame with time scale 0 so no physics step mixes into the per-frame calls.
    Calls OneFrame() {
        calls.clear();
        world.time().SetTimeScale(0);
        world.Step();
        return calls;
    }
};

int InAllLists(const MonoCached& component) {
    const int updates = MonoCached::customUpdates.Count(component);
    EXPECT_EQ(MonoCached::customFixedUpdates.Count(component), updates);
    EXPECT_EQ(MonoCached::customLateUpdates.Count(component), updates);
    return updates;
}

}  // namespace

TEST_F(Dispatch, RegistrationFollowsActivationInAllThreeLists) {
    EXPECT_GE(MonoCached::customUpdates.capacity(), 1000u);
    EXPECT_EQ(world.time().targetFrameRate, 60);
    engine::GameObject& object = world.CreateObject("Shuriken");
    FixedOnly& fixedOnly = object.AddComponent<FixedOnly>();
    EXPECT_EQ(InAllLists(fixedOnly), 1);

    world.StepSeconds(0.1);  // five physics steps; the two per-frame calls do nothing
    EXPECT_EQ(fixedOnly.fixedCalls, 5);

    object.SetActive(false);
    EXPECT_EQ(InAllLists(fixedOnly), 0);
    world.StepSeconds(0.1);
    EXPECT_EQ(fixedOnly.fixedCalls, 5);

    object.SetActive(true);
    EXPECT_EQ(InAllLists(fixedOnly), 1);
    world.Destroy(object);
    world.Step();
    EXPECT_TRUE(MonoCached::customUpdates.empty());
    EXPECT_TRUE(MonoCached::customLateUpdates.empty());
}

TEST_F(Dispatch, CallsRunInActivationOrderWithLateCallsAfterEveryFrameCall) {
    AddTicker("A");
    AddTicker("B");
    EXPECT_EQ(OneFrame(), (Calls{"A.Update", "B.Update", "A.Late", "B.Late"}));
}

TEST_F(Dispatch, DeactivatedInsideItsOwnUpdateLeavesAtOnceAndSkipsNoNeighbour) {
    AddTicker("A").deactivateInUpdate = true;
    AddTicker("B");
    // A gets no late call; B, which slides into A's place mid-walk, is still called.
    EXPECT_EQ(OneFrame(), (Calls{"A.Update", "B.Update", "B.Late"}));
    EXPECT_EQ(MonoCached::customUpdates.size(), 1u);
    EXPECT_EQ(OneFrame(), (Calls{"B.Update", "B.Late"}));
}

TEST_F(Dispatch, DeactivatingAnEarlierEntryMidWalkSkipsNoOne) {
    struct Switch : MonoCached {
        ENGINE_COMPONENT(Switch)
    public:
        engine::Handle<engine::GameObject> target;
        void CustomUpdate() override { target->SetActive(false); }
    };
    Ticker& first = AddTicker("A");
    world.CreateObject("Switch").AddComponent<Switch>().target = first.gameObject();
    AddTicker("C");
    // The switch turns A off behind the cursor; C, now one place earlier, is still called.
    EXPECT_EQ(OneFrame(), (Calls{"A.Update", "C.Update", "C.Late"}));
}

TEST_F(Dispatch, ActivatedDuringAPassIsCalledInThatPass) {
    Ticker& sleeper = AddTicker("Sleeper", false);
    AddTicker("Waker").wakeInUpdate = sleeper.gameObject();
    EXPECT_EQ(OneFrame(), (Calls{"Waker.Update", "Sleeper.Update", "Waker.Late", "Sleeper.Late"}));
}

TEST_F(Dispatch, ThrowingComponentIsLoggedAndTheWalkGoesOn) {
    AddTicker("A").throwInUpdate = true;
    AddTicker("B");
    EXPECT_EQ(OneFrame(), (Calls{"A.Update", "B.Update", "A.Late", "B.Late"}));
    EXPECT_EQ(log.CountContaining("ticker failed", engine::LogType::Exception), 1);
}

TEST_F(Dispatch, NoRegisteredComponentsMeansEmptyPasses) {
    world.StepFrames(3);
    EXPECT_TRUE(MonoCached::customUpdates.empty());
    EXPECT_TRUE(calls.empty());
}
