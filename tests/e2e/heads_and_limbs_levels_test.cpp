// The levels of heads and limbs played whole by the autoplay player at full
// skill over five seeds, with every level before them: each is won, heads are
// cut off, limbs are cut off and counted, and a run of hits enters rage mode.
// Counted from the components' and the hub's own events.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/play_session.h"
#include "core/observer.h"
#include "enemies/limb.h"
#include "enemies/sliceable_head_parent.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"

namespace {

namespace fs = std::filesystem;
using app::LevelOutcome;

const std::vector<std::string> kOwnLevels = {"Level9", "Level10"};

/// The shipped content with its own levels in the build list and the level
/// sequence (appended when the lists do not name them yet), in a folder of its own.
struct ContentWithOwnLevels {
    fs::path root = fs::temp_directory_path() / ("heads_levels_" + std::to_string(::getpid()));

    ContentWithOwnLevels() {
        fs::remove_all(root);
        fs::copy(BR_CONTENT_DIR, root, fs::copy_options::recursive);
        Append(root / "build_list.json", [](nlohmann::json& list) {
            for (const std::string& level : kOwnLevels)
                if (std::find(list["scenes"].begin(), list["scenes"].end(), level) == list["scenes"].end())
                    list["scenes"].push_back(level);
        });
        Append(root / "templates/managers/LevelSequence.json", [](nlohmann::json& sequence) {
            nlohmann::json& levels = sequence["components"][0]["playableLevels"];
            for (const std::string& level : kOwnLevels) {
                const bool listed = std::any_of(levels.begin(), levels.end(),
                                                [&](const nlohmann::json& entry) { return entry["sceneName"] == level; });
                if (!listed) levels.push_back({{"sceneName", level}, {"repeatable", true}});
            }
        });
    }
    ~ContentWithOwnLevels() { fs::remove_all(root); }

    template <class Edit>
    static void Append(const fs::path& file, Edit edit) {
        nlohmann::json document = nlohmann::json::parse(std::ifstream(file));
        edit(document);
        std::ofstream(file) << document.dump(1);
    }
};

/// What one level showed, counted from the events of its hub and its enemies' parts.
struct Tally {
    int headsThrown = 0, limbsCut = 0, rageEntries = 0;
    std::vector<engine::Subscription> subscriptions;

    void Watch(engine::World& world, game::Observer& hub) {
        subscriptions.clear();
        subscriptions.push_back(hub.OnPlayerEnteredRageMode.Add([this] { ++rageEntries; }));
        std::vector<game::SliceableHeadParent*> heads;
        world.FindObjectsOfType(heads);
        for (auto* head : heads) subscriptions.push_back(head->OnSliced.Add([this] { ++headsThrown; }));
        std::vector<game::Limb*> limbs;
        world.FindObjectsOfType(limbs);
        for (auto* limb : limbs) subscriptions.push_back(limb->OnClipped().Add([this] { ++limbsCut; }));
    }
};

}  // namespace

TEST(HeadsAndLimbsLevels, AreWonWithTheLevelsBeforeThemOverFiveSeedsWithHeadsLimbsAndRage) {
    engine::LogCapture log;
    engine::Log::SetStderrEnabled(false);
    ContentWithOwnLevels content;
    for (unsigned seed = 1; seed <= 5; ++seed) {
        auto save = engine::PreferenceStore::InMemory();
        app::SessionSettings settings;
        settings.content = content.root.string();
        settings.seed = seed;
        settings.autoplay.skill = 1;
        settings.levelTimeLimit = 90;
        app::PlaySession session(*save, settings);
        ASSERT_TRUE(session.ok()) << "seed " << seed;
        ASSERT_TRUE(session.WaitForLevel()) << "seed " << seed;

        std::set<std::string> ownPlayed;
        Tally own;  // over this seed's own levels
        for (int played = 0; ownPlayed.size() < kOwnLevels.size() && played < 20; ++played) {
            Tally level;
            ASSERT_NE(session.hub(), nullptr);
            level.Watch(session.world(), *session.hub());
            const app::LevelResult result = session.PlayLevel();
            EXPECT_EQ(result.outcome, LevelOutcome::Won)
                << result.scene << ", seed " << seed << ", after " << result.seconds << " s";
            if (result.outcome != LevelOutcome::Won) break;
            if (std::find(kOwnLevels.begin(), kOwnLevels.end(), result.scene) == kOwnLevels.end()) continue;
            ownPlayed.insert(result.scene);
            own.headsThrown += level.headsThrown;
            own.limbsCut += level.limbsCut;
            own.rageEntries += level.rageEntries;
        }
        EXPECT_EQ(ownPlayed.size(), kOwnLevels.size()) << "seed " << seed;
        EXPECT_GT(own.headsThrown, 0) << "a head is cut off, seed " << seed;
        EXPECT_GT(own.limbsCut, 0) << "limbs are cut off, seed " << seed;
        EXPECT_GT(own.rageEntries, 0) << "a run of hits enters rage mode, seed " << seed;
    }
    engine::Log::SetStderrEnabled(true);
}
