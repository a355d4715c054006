// Component lookups by type remember, per concrete type, whether it is the
// type asked for: the answers must stay those of dynamic_cast whatever order
// the types are met in.

#include <gtest/gtest.h>

#include "platform/scene/world.h"

using namespace engine;

namespace {

struct Struck {
    virtual ~Struck() = default;
    virtual int Damage() const = 0;
};

class Enemy : public Component {
    ENGINE_COMPONENT(Enemy)
};
// Adds nothing the macro writes: its objects share Enemy's type name and copy
// function, and must still be told apart from plain enemies.
class Boss : public Enemy {};
// The component part does not start the object: the cast must move the pointer.
class Barrel : public Struck, public Component {
    ENGINE_COMPONENT(Barrel)
public:
    int Damage() const override { return 30; }
};

TEST(ComponentCast, AnswersAsDynamicCastWhateverOrderTypesAreMetIn) {
    World world;
    GameObject& enemy = world.CreateObject("Enemy");
    GameObject& boss = world.CreateObject("Boss");
    GameObject& barrel = world.CreateObject("Barrel");
    Enemy& plain = enemy.AddComponent<Enemy>();
    Boss& robot = boss.AddComponent<Boss>();
    Barrel& keg = barrel.AddComponent<Barrel>();

    for (int round = 0; round < 2; ++round) {  // the second round reads remembered answers
        EXPECT_EQ(enemy.GetComponent<Boss>(), nullptr);
        EXPECT_EQ(boss.GetComponent<Boss>(), &robot);
        EXPECT_EQ(boss.GetComponent<Enemy>(), &robot);
        EXPECT_EQ(enemy.GetComponent<Enemy>(), &plain);
        EXPECT_EQ(barrel.GetComponent<Enemy>(), nullptr);
        EXPECT_EQ(barrel.GetComponent<Barrel>(), &keg);
        ASSERT_NE(barrel.GetComponent<Struck>(), nullptr);
        EXPECT_EQ(barrel.GetComponent<Struck>()->Damage(), 30);
        EXPECT_EQ(boss.GetComponent<Struck>(), nullptr);
        std::vector<Enemy*> enemies;
        world.FindObjectsOfType(enemies);
        EXPECT_EQ(enemies, (std::vector<Enemy*>{&plain, &robot}));
    }
}

}  // namespace
