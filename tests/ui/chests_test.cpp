// Chests and keys: pick-ups the sword collects in the level, the chest
// screen paying from the cycle of the reward table, the extra keys for an ad
// once per screen, and the key icons.

#include <gtest/gtest.h>

#include <vector>

#include "hud_world.h"
#include "platform/animation/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "ui/chest_button.h"
#include "ui/chest_key.h"
#include "ui/keys_viewer.h"
#include "ui/rewarded_chests_panel.h"
#include "ui/rewarded_panel.h"
#include "ui/treasure_chest.h"
#include "weapons/sword.h"

using namespace game;
using game::testing::HudWorld;

namespace {

// Plays the key and chest flow in a HUD world and reads the outcome from the stored values, the
// hub's events and which objects are active. SetUp puts in a short reward table and counts the
// hub's events before a test body runs. Pick-ups are struck by moving a body into their trigger,
// while the chest screen is wired up inactive, then activated and tapped through its buttons. The
// keys held and the next table row live in the store, so tests write them before they build the
// screen or the icons that depend on them.
struct Chests : ::testing::Test, HudWorld {
    // HudWorld is a base class, so its world already exists when this member is initialised.
    engine::PhysicsWorld& physics = world->AddSystem<engine::PhysicsWorld>(*world);
    int keysReceived = 0, keysUsed = 0, countChanges = 0, swordHits = 0;
    std::vector<engine::Subscription> counting;

    /// A chest table of three money rows: 100, 200, 300 coins.
    void SetUp() override {
        MakeLevel();
        // Changes a copy and then swaps it in, so the table that was there before stays as it was
        // for anyone else holding it.
        auto tables = std::make_shared<ProgressionData>(*progress->progressionData);
        tables->rewardProgressionSteps = {
            {ChestRewardType::Money, 100}, {ChestRewardType::Money, 200}, {ChestRewardType::Money, 300}};
        progress->progressionData = tables;
        counting.push_back(hub->OnChestKeyReceived.Add([this] { ++keysReceived; }));
        counting.push_back(hub->OnChestKeyUsed.Add([this] { ++keysUsed; }));
        counting.push_back(hub->OnChestKeyCountChanged.Add([this] { ++countChanges; }));
        counting.push_back(hub->OnSwordHit.Add([this](glm::vec3) { ++swordHits; }));
        // By default an offered ad is watched to its end and pays out; a test about a refusal sets
        // the Close policy after this.
        Network().SetRewardedPolicy(engine::RewardedWatchPolicy::Watch());
    }
    int Keys() const { return save->GetInt("ChestKeys", 0); }

    /// A pick-up with its trigger at `position`.
    template <class Pickup>
    Pickup& MakePickup(glm::vec3 position) {
        engine::GameObject& object = Object("Pickup");
        object.transform().SetPosition(position);
        object.AddComponent<engine::SphereCollider>().isTrigger = true;
        return object.AddComponent<Pickup>();
    }
    /// A blade (kinematic, as in the hands) or another body that reaches `position` in the next steps.
    void Touch(glm::vec3 position, bool isSword = true) {
        engine::GameObject& object = Object(isSword ? "Blade" : "Body");
        // The body waits five units away for two frames and then jumps onto the spot, so its
        // arrival is a fresh contact and not an overlap from the moment it was made.
        object.transform().SetPosition(position + glm::vec3(0, 0, -5));
        object.AddComponent<engine::RigidBody>().isKinematic = true;
        object.AddComponent<engine::BoxCollider>().size = {0.1f, 1, 0.1f};
        if (isSword) object.AddComponent<Sword>();
        world->StepFrames(2);
        object.transform().SetPosition(position);
        world->StepFrames(3);
    }

    struct Screen {
        RewardedChestsPanel* panel;
        RewardedPanel* offer;
        std::vector<ChestButton*> chests;
    };
    /// The chest screen with `count` chests and the countdown of the extra keys' offer.
    Screen MakeScreen(int count) {
        engine::GameObject& root = Object("Chests");
        // Kept inactive while its parts are attached, so that the panel first wakes with its
        // container, chests and offer all in place. The activation at the end must stay the last
        // step.
        root.SetActive(false);
        Screen made{&root.AddComponent<RewardedChestsPanel>(), nullptr, {}};
        engine::GameObject& container = Object("Container", &root);
        // Closed to begin with, so a screen that is found open was opened by the panel itself.
        container.SetActive(false);
        made.panel->container = container;
        for (int i = 0; i < count; ++i) {
            engine::GameObject& chestObject = Object("Chest", &container);
            ChestButton& chest = chestObject.AddComponent<ChestButton>();
            chest.button = chestObject.AddComponent<engine::Button>();
            chest.closedChestImage = MakeImage("Closed", &chestObject);
            engine::GameObject& opened = Object("Opened", &chestObject);
            opened.SetActive(false);
            chest.openedChestImage = opened;
            engine::GameObject& coins = Object("Coins", &chestObject);
            MakeText("Label", &coins);
            coins.SetActive(false);
            chest.moneyRewardContainer = coins;
            made.chests.push_back(&chest);
            made.panel->chestButtons.push_back(chest);
        }
        engine::GameObject& offerObject = Object("MoreKeys", &container);
        made.offer = &offerObject.AddComponent<RewardedPanel>();
        made.offer->getRewardButton = offerObject.AddComponent<engine::Button>();
        made.offer->timerText = offerObject.AddComponent<engine::Text>();
        // The offer stays hidden until the panel shows it, which is what tests look at once the
        // keys are spent.
        offerObject.SetActive(false);
        made.panel->rewardedPanel = *made.offer;
        root.SetActive(true);
        return made;
    }
    void Tap(ChestButton& chest) {
        // The click is followed by one frame so that its effects are in place when the test looks.
        chest.button->OnPointerClick();
        world->StepFrames(1);
    }
    std::string CoinsShown(const ChestButton& chest) {
        return chest.moneyRewardContainer->GetComponentInChildren<engine::Text>(true)->text;
    }
};

TEST_F(Chests, TheSwordCollectsAKeyOnceAsAHitAndItIsGoneSoonAfter) {
    ChestKey& key = MakePickup<ChestKey>({0, 1, 10});
    // The plain body stays on the spot while the blade comes, so the two touches differ only in
    // the Sword component.
    Touch({0, 1, 10}, false);
    EXPECT_EQ(keysReceived, 0) << "only a sword collects";
    Touch({0, 1, 10});
    EXPECT_EQ(keysReceived, 1);
    EXPECT_EQ(swordHits, 1);
    EXPECT_EQ(Keys(), 1);
    EXPECT_TRUE(key.gameObject().activeSelf());
    // The key is still active right after the hit and is switched off within this time. The blade
    // rests in the trigger throughout, and still only one key is counted.
    world->StepSeconds(0.7);
    EXPECT_FALSE(key.gameObject().activeSelf());
    EXPECT_EQ(keysReceived, 1) << "a blade that stays collects once";
}

TEST_F(Chests, AFourthKeyKeepsThreeButIsStillAnnounced) {
    save->SetInt("ChestKeys", 3);
    MakePickup<ChestKey>({0, 1, 10});
    Touch({0, 1, 10});
    EXPECT_EQ(Keys(), 3);
    // The stored count does not move from its limit of 3, yet the change event is sent, so its
    // listeners cannot take it to mean a different number.
    EXPECT_EQ(countChanges, 1);
}

TEST_F(Chests, ATreasureChestsCoinsJoinTheLevelsReward) {
    // Noted first because the level may have a reward of its own; the coins are added on top of
    // it.
    const int before = PlayerProgress::RewardForCurrentLevel();
    MakePickup<TreasureChest>({0, 1, 10}).reward = 75;
    Touch({0, 1, 10});
    EXPECT_EQ(PlayerProgress::RewardForCurrentLevel(), before + 75);
}

TEST_F(Chests, TheScreenOpensOnlyWithThreeKeysAndAnAdReady) {
    struct Case {
        int keys;
        bool adReady;
        bool opens;
    };
    // The row without an ad has to come last, because the fill rate and the watch policy it sets
    // are not put back for a row after it.
    for (auto [keys, adReady, opens] : {Case{3, true, true}, {2, true, false}, {3, false, false}}) {
        save->SetInt("ChestKeys", keys);
        if (!adReady) {
            // With nothing to fill requests, no new ad can replace the one that is shown and used
            // up below.
            Network().SetFillRate(0);
            Network().SetRewardedPolicy(engine::RewardedWatchPolicy::Close());
            ads->onRewardedAdFailedOrDiscarded.AddForever([] {});
            ads->ShowRewardedAd(RewardedAdPlacement::RewardedChestsPanel_GetKeys);  // uses up the loaded one
            world->StepSeconds(1.0);
        }
        EXPECT_EQ(MakeScreen(3).panel->IsOpen(), opens) << keys << " keys, ad ready " << adReady;
    }
}

TEST_F(Chests, ChestsPayFromTheTableInACycleAndTheIndexWraps) {
    save->SetInt("ChestKeys", 3);
    // Row 2 is the last of three, so the first chest pays 300, the index wraps to 0, the second
    // pays 100 and 1 is stored: 400 coins for two of the three keys.
    save->SetInt("NextRewardedChestRewardIndex", 2);
    Screen screen = MakeScreen(3);
    Tap(*screen.chests[0]);
    Tap(*screen.chests[1]);
    EXPECT_EQ(CoinsShown(*screen.chests[0]), "300") << "row 2";
    EXPECT_EQ(CoinsShown(*screen.chests[1]), "100") << "then row 0";
    EXPECT_EQ(save->GetInt("NextRewardedChestRewardIndex", -1), 1);
    EXPECT_EQ(Money(), 400);
    EXPECT_TRUE(screen.chests[0]->IsOpen());
    EXPECT_FALSE(screen.chests[2]->IsOpen());
    EXPECT_EQ(Keys(), 1);
    EXPECT_EQ(keysUsed, 2);

    // An index past the end starts again at row 0 and is not reduced by the table's length: 7
    // modulo 3 would be row 1 and pay 200, but 100 is paid and 1 is stored.
    save->SetInt("NextRewardedChestRewardIndex", 7);  // the table was shortened
    Tap(*screen.chests[2]);
    EXPECT_EQ(CoinsShown(*screen.chests[2]), "100");
    EXPECT_EQ(save->GetInt("NextRewardedChestRewardIndex", -1), 1);
}

TEST_F(Chests, SpentKeysOfferThreeMoreOnceAndTheSecondSetClosesTheScreen) {
    save->SetInt("ChestKeys", 3);
    Screen screen = MakeScreen(6);
    for (int i = 0; i < 3; ++i) Tap(*screen.chests[std::size_t(i)]);
    ASSERT_TRUE(screen.offer->gameObject().activeSelf()) << "the keys are spent: more are offered";
    screen.offer->getRewardButton->OnPointerClick();
    // Leaves time for the ad to run and for its reward of three keys to arrive.
    world->StepSeconds(1.0);
    EXPECT_EQ(Keys(), 3);
    EXPECT_TRUE(screen.panel->alreadyGotNewKeys);
    EXPECT_TRUE(screen.panel->IsOpen());
    // The second set of keys goes on the remaining chests. After that nothing more is offered,
    // because alreadyGotNewKeys was set by the first offer.
    for (int i = 3; i < 6; ++i) Tap(*screen.chests[std::size_t(i)]);
    EXPECT_FALSE(screen.offer->gameObject().activeSelf()) << "offered once per screen";
    // Six chests go through the three rows twice: 2 x 600 = 1200 coins.
    EXPECT_EQ(Money(), 100 + 200 + 300 + 100 + 200 + 300);
    // The screen closes a moment after the last key is spent, not in the same frame.
    world->StepSeconds(1.1);
    EXPECT_FALSE(screen.panel->IsOpen());
}

TEST_F(Chests, ADeclinedOfferClosesTheScreen) {
    save->SetInt("ChestKeys", 3);
    // The ad is opened but closed early, so no keys are paid and the screen, left without any,
    // closes.
    Network().SetRewardedPolicy(engine::RewardedWatchPolicy::Close());
    Screen screen = MakeScreen(3);
    for (ChestButton* chest : screen.chests) Tap(*chest);
    screen.offer->getRewardButton->OnPointerClick();
    world->StepSeconds(1.0);
    EXPECT_FALSE(screen.panel->IsOpen());
    EXPECT_EQ(Keys(), 0);
}

TEST_F(Chests, KeyIconsShowTheKeysHeldAndLightNewOnesOneAfterAnother) {
    // Written before the viewer is activated, which lights as many slots as there are keys in the
    // store, here the first.
    save->SetInt("ChestKeys", 1);
    engine::GameObject& root = Object("Keys");
    root.SetActive(false);
    KeysViewer& viewer = root.AddComponent<KeysViewer>();
    std::vector<engine::GameObject*> pictures;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& slot = Object("Slot", &root);
        viewer.keys.push_back(slot.AddComponent<engine::Animator>());
        Object("Empty", &slot);
        pictures.push_back(&Object("Key", &slot));
        // Hidden by hand, so a picture found active later was lit by the viewer.
        pictures.back()->SetActive(false);
    }
    root.SetActive(true);
    EXPECT_TRUE(pictures[0]->activeSelf());
    EXPECT_FALSE(pictures[1]->activeSelf());
    // The test writes no new count before this call; the event is enough to light the next dark
    // slot.
    hub->OnChestKeyReceived();
    world->StepFrames(2);
    EXPECT_TRUE(pictures[1]->activeSelf()) << "a received key lights its slot a frame later";
    // Keys that came without their own animation are lit after a win, one every 0.6 s.
    save->SetInt("ChestKeys", 3);
    hub->OnStartGame();
    hub->CallOnWinLevel(0);
    world->StepSeconds(0.6);
    EXPECT_TRUE(pictures[2]->activeSelf());
    // Darkens two slots behind the viewer's back while the store still holds 3. The change event
    // then lights them again from the left, the second slot at once and the third 0.6 s later.
    pictures[2]->SetActive(false);
    pictures[1]->SetActive(false);
    hub->OnChestKeyCountChanged();
    world->StepFrames(2);
    EXPECT_TRUE(pictures[1]->activeSelf());
    EXPECT_FALSE(pictures[2]->activeSelf()) << "the next slot waits 0.6 s";
    world->StepSeconds(0.7);
    EXPECT_TRUE(pictures[2]->activeSelf());
    // A spent key puts out the last lit slot, so the icons empty from the right.
    hub->OnChestKeyUsed();
    world->StepSeconds(0.2);
    EXPECT_FALSE(pictures[2]->activeSelf());
    EXPECT_TRUE(pictures[1]->activeSelf());
}

}  // namespace
