#pragma once
// A small recorded run for the replay tests: a header with every kind of
// saved value, input on both pointers and the keys, two checkpoints of a
// little scene and the end of a level, written through ReplayWriter.

#include <sstream>
#include <string>

#include "platform/replay/replay_writer.h"
#include "platform/replay/state_snapshot.h"
#include "platform/scene/world.h"

namespace engine::test {

/// Route/Enemy, Route/Enemy (a namesake), Route/Other, Route/Enemy (inactive), Route/Enemy (a third active
/// one).
struct SmallScene {
    World world;
    GameObject& route = world.CreateObject("Route");
    GameObject& enemy = world.CreateObject("Enemy", &route.transform());
    GameObject& namesake = world.CreateObject("Enemy", &route.transform());
    GameObject& other = world.CreateObject("Other", &route.transform());
    GameObject& hidden = world.CreateObject("Enemy", &route.transform());
    GameObject& third = world.CreateObject("Enemy", &route.transform());
    SmallScene() { hidden.SetActive(false); }

    /// The scene, the save's one key and the wallet.
    void Take(StateSnapshot& state, const PreferenceStore& save, int wallet = 30) {
        state.Clear();
        state.AddWorld(world);
        state.AddPreferences(save);
        state.AddValue("wallet", wallet);
    }
};

inline ReplayHeader SampleHeader() {
    ReplayHeader header;
    header.programVersion = "9.9.9";
    header.seed = 77;
    header.settings = {{"skill", "0.5"}, {"ads", "random"}};
    header.content = {{"build_list.json", 0x1122334455667788ull}, {"scenes/Level1.json", 42}};
    header.save = {
        {"Money", 500}, {"Negative", -7}, {"Ratio", -0.0f}, {"SavedBlade", std::string("Klinge ü")}};
    return header;
}

inline RawInput PointerAt(bool down, glm::vec2 position, bool canceled = false) {
    RawInput input;
    input.pointers[0] = {down, canceled, position};
    return input;
}

/// The whole sample replay, as bytes.
inline std::string SampleReplayBytes() {
    std::ostringstream out;
    ReplayWriter writer(out, SampleHeader());
    writer.Input(3, PointerAt(true, {10.5f, 20.25f}));
    writer.Input(4, PointerAt(true, {30.5f, 20.25f}));
    writer.Input(5, PointerAt(true, {30.5f, 20.25f}));  // unchanged: not written
    RawInput lifted = PointerAt(false, {30.5f, 20.25f});
    lifted.pointers[1] = {false, true, {7, 8}};
    lifted.keys.set(std::size_t(Key::Space));
    writer.Input(6, lifted);
    SmallScene scene;
    std::unique_ptr<PreferenceStore> save = PreferenceStore::InMemory();
    save->SetInt("Money", 500);
    StateSnapshot state;
    scene.Take(state, *save);
    writer.Checkpoint(60, state);
    scene.other.transform().SetLocalPosition({1, 2, 3});
    scene.Take(state, *save);
    writer.Checkpoint(120, state);
    writer.Level({120, 3, "Level3", "won"});
    writer.Finish(130);
    return out.str();
}

}  // namespace engine::test
