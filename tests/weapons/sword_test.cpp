// The sword: its three stroke vectors and what a contact hands it to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "weapons/battle_world.h"
#include "weapons/sword_target.h"

using namespace game;
using game::testing::BattleWorld;

namespace {

/// Records the sword handed to it; stands for bodies, heads and bullets.
class RecordingTarget : public engine::Component, public ISwordTarget {
    ENGINE_COMPONENT(RecordingTarget)
public:
    SwordTargetKind kind = SwordTargetKind::Body;
    // Borrowed from the fixture and shared by all targets, so the order of calls across targets
    // shows in one list. When null, only strokeNormal is recorded.
    std::vector<std::string>* calls = nullptr;
    glm::vec3 strokeNormal{0};

    SwordTargetKind TargetKind() const override { return kind; }
    // Reads the normal during the call because it depends on the sword's motion since the last
    // frame, which is zero again once a frame passes without movement.
    void AppendSlice(Sword& sword) override {
        strokeNormal = sword.StrokeNormal();
        if (calls)
            calls->push_back(kind == SwordTargetKind::Body   ? "body"
                             : kind == SwordTargetKind::Head ? "head"
                                                             : "bullet");
    }
};

struct SwordContact : BattleWorld {
    std::vector<glm::vec3> hits;
    std::vector<std::string> calls;
    // Declared after hits, so it is destroyed before the vector its callback writes to.
    engine::Subscription onHit = hub.OnSwordHit.Add([this](glm::vec3 point) { hits.push_back(point); });

    // Attaches one target per kind, in the order given. An empty list leaves a collider with
    // nothing to cut.
    engine::GameObject& MakeStruck(std::initializer_list<SwordTargetKind> kinds) {
        engine::GameObject& object = world.CreateObject("Struck");
        object.transform().SetPosition({0, 1, 5});
        object.AddComponent<engine::BoxCollider>().size = {0.6f, 1.8f, 0.6f};
        for (SwordTargetKind kind : kinds) {
            auto& target = object.AddComponent<RecordingTarget>();
            target.kind = kind;
            target.calls = &calls;
        }
        return object;
    }

    /// Swings the katana level from x = −2 to 2 through the point (0, 1, 5).
    void Swing(Sword& sword) {
        // Steps of 0.25 are exact in binary, so the loop visits 17 positions and ends on 2.
        // Stepping a frame after each move keeps the sword's motion to one short step at a time.
        for (float x = -2; x <= 2; x += 0.25f) {
            sword.transform().SetPosition({x, 1, 5});
            world.StepFrames(1);
        }
    }

    // Looks two levels below the pooler and counts only active splashes, so idle ones are left
    // out.
    std::vector<engine::GameObject*> BloodOut() {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* child : pooler->transform().children())
            for (engine::Transform* object : child->children())
                if (object->gameObject().name == "BloodSplash" && object->gameObject().activeSelf())
                    out.push_back(&object->gameObject());
        return out;
    }
};

}  // namespace

TEST_F(SwordContact, StrokeVectorsFollowTheTransformAndTheLastFrame) {
    Sword& sword = MakeSword({1, 2, 3});
    world.StepFrames(1);
    EXPECT_NEAR(glm::distance(sword.Origin(), glm::vec3(1, 2, 2)), 0.0f, 1e-5f)
        << "local (0, -1, 0) turned onto -Z";
    EXPECT_NEAR(glm::distance(sword.BladeDirection(), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    // Exact equality also rules out NaN, which normalising a zero vector would give.
    EXPECT_EQ(sword.MoveDirection(), glm::vec3(0)) << "a sword standing still has no motion";
    sword.transform().SetPosition({4, 2, 3});
    EXPECT_NEAR(glm::distance(sword.MoveDirection(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f) << "unit length";
    // This is the cross product of motion and blade: (1, 0, 0) × (0, 0, 1) = (0, -1, 0). Swapping
    // the operands would flip the sign.
    EXPECT_NEAR(glm::distance(sword.StrokeNormal(), glm::vec3(0, -1, 0)), 0.0f, 1e-5f);
    world.StepFrames(1);
    EXPECT_EQ(sword.MoveDirection(), glm::vec3(0)) << "measured from the last frame";
}

TEST_F(SwordContact, ABodyGetsTheSwordTheHitAndBloodAtTheFirstContact) {
    engine::GameObject& struck = MakeStruck({SwordTargetKind::Body});
    Sword& sword = MakeSword({-2, 1, 5});
    world.StepFrames(1);
    Swing(sword);
    // One entry for the whole swing: the later frames of the same pass must not call the target
    // again.
    ASSERT_EQ(calls, std::vector<std::string>{"body"});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_LT(std::abs(hits[0].x), 0.6f) << "on the struck box's surface";
    EXPECT_NEAR(glm::length(struck.GetComponent<RecordingTarget>()->strokeNormal), 1.0f, 1e-3f)
        << "the sword moved across its blade";
    std::vector<engine::GameObject*> blood = BloodOut();
    ASSERT_EQ(blood.size(), 1u);
    EXPECT_NEAR(glm::distance(blood[0]->transform().position(), hits[0]), 0.0f, 1e-4f);
    // The absolute value accepts a normal along either +X or -X.
    EXPECT_NEAR(std::abs(blood[0]->transform().up().x), 1.0f, 0.1f) << "sprays along the contact normal";
}

TEST_F(SwordContact, OneContactRunsBodyHeadAndBulletInThatOrder) {
    struct Case {
        const char* what;
        std::initializer_list<SwordTargetKind> kinds;
        std::vector<std::string> calls;
        std::size_t blood;
    };
    const Case cases[] = {
        {"nothing to cut", {}, {}, 0},
        {"a head", {SwordTargetKind::Head}, {"head"}, 0},
        {"a bullet", {SwordTargetKind::Bullet}, {"bullet"}, 0},
        {"all three",
         {SwordTargetKind::Bullet, SwordTargetKind::Head, SwordTargetKind::Body},
         {"body", "head", "bullet"},
         1},
    };
    for (const Case& c : cases) {
        // All cases run in one fixture, so records from the previous case must be dropped first.
        hits.clear();
        calls.clear();
        engine::GameObject& struck = MakeStruck(c.kinds);
        Sword& sword = MakeSword({-2, 1, 5});
        world.StepFrames(1);
        Swing(sword);
        EXPECT_EQ(calls, c.calls) << c.what;
        // Each target called reports one hit, so the last case expects three.
        EXPECT_EQ(hits.size(), c.calls.size()) << c.what;
        // The size test comes first, so the empty list is never dereferenced.
        if (c.kinds.size() == 1 && *c.kinds.begin() != SwordTargetKind::Body) {
            EXPECT_NEAR(glm::distance(hits.at(0), struck.transform().position()), 0.0f, 1e-5f)
                << c.what << ": heads and bullets report their own position";
        }
        EXPECT_EQ(BloodOut().size(), c.blood) << c.what;
        // Returns the splashes so the next case counts only its own. The loop walks a separate
        // vector, not the pooler's children.
        for (engine::GameObject* splash : BloodOut()) pooler->ReturnObject(*splash, splash->name);
        // The next case puts its struck object and sword in these same places, so both must be
        // gone by then.
        world.Destroy(struck);
        world.Destroy(sword.gameObject());
        world.StepFrames(1);
    }
}
