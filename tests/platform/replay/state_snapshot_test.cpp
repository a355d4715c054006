// The state a replay compares: which parts a snapshot holds and what they are
// called, and how a recorded checkpoint names the first part that differs.

#include <gtest/gtest.h>

#include <functional>

#include "platform/replay/recorded_state.h"
#include "platform/replay/replay_reader.h"
#include "replay_fixture.h"

using namespace engine;

// Pins the names and their order, which later reports of a difference rely on: scene, then objects
// with parents before children, then save keys, then single values.
TEST(StateSnapshot, NamesActiveObjectsByPathWithNamesakesNumbered) {
    test::SmallScene scene;
    std::unique_ptr<PreferenceStore> save = PreferenceStore::InMemory();
    save->SetInt("Money", 5);
    // Set after "Money" but expected before it: the keys come out sorted by name, not in the order
    // they were set.
    save->SetString("Alpha", "a");
    save->SetInt("Gone", 1);
    // A deleted key must leave no part behind, so "Gone" is missing from the expected names.
    save->DeleteKey("Gone");
    StateSnapshot state;
    scene.Take(state, *save);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < state.parts().size(); ++i) names.push_back(state.DisplayName(i));
    // The inactive namesake is skipped but still counts: the one after it stays "Enemy[3]"
    // whether or not the hidden one shows.
    const std::vector<std::string> expected{"Untitled",
                                            "Untitled/Route",
                                            "Untitled/Route/Enemy",
                                            "Untitled/Route/Enemy[1]",
                                            "Untitled/Route/Other",
                                            "Untitled/Route/Enemy[3]",
                                            "DontDestroyOnLoad",
                                            "Alpha",
                                            "Money",
                                            "wallet"};
    // Comparing whole vectors checks count and order too, so an extra part fails as surely as a
    // wrong name.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(state.parts()[state.scenePart()].name, "Untitled");
}

TEST(StateSnapshot, TheHashFollowsEveryPartAndOnlyTheChangedDigestMoves) {
    test::SmallScene scene;
    std::unique_ptr<PreferenceStore> save = PreferenceStore::InMemory();
    StateSnapshot before, after;
    scene.Take(before, *save);
    // Two snapshots taken with nothing changed in between must hash alike, otherwise the
    // inequality further down would prove nothing.
    scene.Take(after, *save);
    EXPECT_EQ(before.Hash(), after.Hash()) << "a snapshot of the same state is the same";
    scene.namesake.transform().SetLocalRotation(glm::angleAxis(0.1f, glm::vec3(0, 1, 0)));
    scene.Take(after, *save);
    EXPECT_NE(before.Hash(), after.Hash());
    // The loop indexes both snapshots with the same i, so unequal sizes have to end the test here.
    ASSERT_EQ(before.parts().size(), after.parts().size());
    for (std::size_t i = 0; i < before.parts().size(); ++i) {
        EXPECT_EQ(before.parts()[i].identity, after.parts()[i].identity);
        // Part 3 is the rotated namesake: 0 is the scene, 1 Route, 2 the first Enemy, 3 Enemy[1].
        // Its digest must move and all others stay, its parent's included.
        EXPECT_EQ(before.parts()[i].digest != after.parts()[i].digest, i == 3) << before.DisplayName(i);
    }
}

namespace {

/// Records one checkpoint of the small scene, changes something, and compares.
std::optional<StateDifference> DifferenceAfter(
    const std::function<void(test::SmallScene&, PreferenceStore&, int&)>& change) {
    // The scene is recorded first and changed afterwards, so whatever Compare reports stems from
    // the change passed in.
    test::SmallScene scene;
    std::unique_ptr<PreferenceStore> save = PreferenceStore::InMemory();
    // These two keys exist so that the cases can alter a saved value and a saved kind.
    save->SetInt("Money", 5);
    save->SetFloat("Volume", 0.5f);
    StateSnapshot state;
    std::ostringstream out;
    ReplayWriter writer(out, test::SampleHeader());
    scene.Take(state, *save);
    writer.Checkpoint(60, state);
    // The object stays moved in the live scene too, so the scene matches the second checkpoint
    // until the change is applied.
    scene.third.transform().SetLocalPosition({0, 0, 1});  // a second checkpoint, sent as changes
    scene.Take(state, *save);
    writer.Checkpoint(120, state);
    // The reader refuses a replay that is cut short, so the writer has to finish before the bytes
    // are read.
    writer.Finish(120);
    const Replay replay = ReadReplay(out.str());

    // Equals the default wallet of Take, which the recording used; a change that leaves it alone
    // must yield no difference.
    int wallet = 30;
    change(scene, *save, wallet);
    RecordedState recorded(replay);
    // Checkpoints have to be applied in order: the second holds only what changed since the first,
    // so on its own it would lack nearly every part.
    recorded.Advance(replay.checkpoints[0]);
    recorded.Advance(replay.checkpoints[1]);
    // Take clears the snapshot first, so the one used for recording can be filled again.
    scene.Take(state, *save, wallet);
    return recorded.Compare(replay.checkpoints[1], state);
}

}  // namespace

TEST(RecordedState, NamesTheFirstPartThatDiffers) {
    using Kind = StateDifference::Kind;
    struct Case {
        const char* what;
        std::function<void(test::SmallScene&, PreferenceStore&, int&)> change;
        Kind kind;
        std::string description;
    };
    // Each case gets a fresh scene through DifferenceAfter. An object that appears or vanishes
    // shifts the parts behind it, yet the report must name that object and not the next one that
    // merely changed places.
    const Case cases[] = {
        {"an object moved",
         [](auto& s, auto&, int&) {
             // A millionth of a unit is enough: the comparison allows no tolerance.
             s.namesake.transform().SetLocalPosition({0, 1e-6f, 0});
         },
         Kind::Changed, "object 'Untitled/Route/Enemy[1]' differs"},
        {"an object scaled",
         [](auto& s, auto&, int&) {
             // Only the parent's own scale is set. The parent also comes before its children in
             // the part order, so it is the one to be named.
             s.route.transform().SetLocalScale({2, 2, 2});
         },
         Kind::Changed, "object 'Untitled/Route' differs"},
        {"an object went away", [](auto& s, auto&, int&) { s.other.SetActive(false); }, Kind::OnlyInRecording,
         "object 'Untitled/Route/Other' is only in the recording"},
        {"an object appeared", [](auto& s, auto&, int&) { s.hidden.SetActive(true); }, Kind::OnlyInReplay,
         "object 'Untitled/Route/Enemy[2]' is only in the replay"},
        {"a key changed value", [](auto&, auto& save, int&) { save.SetInt("Money", 6); }, Kind::Changed,
         "save key 'Money' differs"},
        {"a key changed kind", [](auto&, auto& save, int&) { save.SetInt("Volume", 0); }, Kind::Changed,
         "save key 'Volume' differs"},
        {"a key was added", [](auto&, auto& save, int&) { save.SetString("Extra", ""); }, Kind::OnlyInReplay,
         "save key 'Extra' is only in the replay"},
        {"a value changed", [](auto&, auto&, int& wallet) { wallet = 31; }, Kind::Changed,
         "value 'wallet' differs"},
    };
    for (const Case& c : cases) {
        const std::optional<StateDifference> difference = DifferenceAfter(c.change);
        // The optional is dereferenced below, so an empty one has to stop the test.
        ASSERT_TRUE(difference) << c.what;
        EXPECT_EQ(difference->kind, c.kind) << c.what;
        EXPECT_EQ(difference->Describe(), c.description) << c.what;
    }
    // The counterpart to the table: without a change the result is empty, so the differences above
    // are not produced by recording and reading back.
    EXPECT_FALSE(DifferenceAfter([](auto&, auto&, int&) {})) << "nothing changed";
}
