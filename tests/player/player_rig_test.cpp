// The shipped player rig template reads with every type the game registers
// and its references land on the right objects.

#include "app/game_content.h"
#include "platform/content/content.h"
#include "player/player_hands.h"
#include "player/player_health.h"
#include "player/rage_mode.h"
#include "player/swipe_detector.h"
#include "player_world.h"

namespace game::testing {
namespace {

// Builds a rig from a content template and checks the live object that comes out. The constructor
// fills the registry before either test makes its Content, so the component types named in a
// template can be resolved. One test reads the shipped folder and follows the wired references;
// the other feeds a wrong field from memory and reads the complaint from the log that PlayerWorld
// captures.
struct PlayerRigTest : PlayerWorld {
    engine::TypeRegistry registry;
    engine::FolderContentFiles files{BR_CONTENT_DIR};
    PlayerRigTest() { app::RegisterContentTypes(registry); }  // the rig holds camera, sword and UI too
};

TEST_F(PlayerRigTest, TheRigTemplateBuildsWithItsPivotsWired) {
    engine::Content content(world, registry, files);
    engine::GameObject* rig = content.Template("player/PlayerRig");
    // ASSERT ends the test before the null rig is dereferenced, and the first captured log line
    // explains the failure. The empty check is needed because front() of an empty list is
    // undefined.
    ASSERT_NE(rig, nullptr) << (log.lines.empty() ? "" : log.lines.front().text);
    engine::GameObject& player = world.Instantiate(*rig);
    player.SetActive(true);
    world.StepFrames(1);

    auto* hands = player.GetComponentInChildren<PlayerHands>();
    ASSERT_NE(hands, nullptr);
    EXPECT_EQ(hands->katanaHandPositionPivot.Get(), player.transform().Find("Main Camera/Hands/KatanaPivot"));
    EXPECT_EQ(hands->katanaHandRotationPivot.Get(),
              player.transform().Find("Main Camera/Hands/KatanaPivot/Wrist"));
    EXPECT_EQ(hands->katanaAttackPlace.Get(), player.transform().Find("Main Camera/Hands/AttackPlace"));
    EXPECT_NE(player.GetComponent<PlayerHealth>(), nullptr);
    auto* rage = player.GetComponent<RageMode>();
    ASSERT_NE(rage, nullptr);
    ASSERT_EQ(rage->fireEffects.size(), 1u);
    EXPECT_EQ(rage->fireEffects[0].Get(),
              &player.transform().Find("Main Camera/Hands/KatanaPivot/Wrist/Fire")->gameObject());
    EXPECT_NE(player.GetComponentInChildren<SwipeDetector>(), nullptr);
}

TEST_F(PlayerRigTest, BadPlayerFieldsAreReportedWithFileAndField) {
    engine::MemoryContentFiles memory;
    // The delay is given as text. The template must come back null, and the log must name the path
    // with its folder and extension even though only "BadHands" was asked for.
    memory.Set("templates/BadHands.json",
               R"({"name": "BadHands", "components": [{"type": "PlayerHands", "attackDelay": "soon"}]})");
    engine::Content content(world, registry, memory);
    EXPECT_EQ(content.Template("BadHands"), nullptr);
    EXPECT_TRUE(log.Contains("templates/BadHands.json")) << (log.lines.empty() ? "" : log.lines.front().text);
    EXPECT_TRUE(log.Contains("attackDelay"));
}

}  // namespace
}  // namespace game::testing
