#pragma once
// One run of the game on the shipped content with the autoplay player at the
// controls: the world and every engine system over a save, the start-up
// scene, then level after level. The session only watches the game (which
// scene is shown, the level's outcome events, the clock, the save) to report
// each level; everything that happens in a level is caused by the player's
// touches. `bladeroute play`, the end-to-end tests and the level bench share it.

#include <memory>
#include <string>

#include "app/autoplay_player.h"
#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/event.h"
#include "platform/scene/world.h"
#include "progression/prefs.h"

namespace game {
class Observer;
}

namespace app {

enum class LevelOutcome { Won, Lost, Timeout };
/// "won", "lost" or "timeout".
const char* OutcomeName(LevelOutcome outcome);

/// What one level came to.
struct LevelResult {
    int uiLevel = 0;    ///< the level number shown to the player when it began
    std::string scene;  ///< the level's scene
    LevelOutcome outcome = LevelOutcome::Timeout;
    int enemiesDefeated = 0;  ///< defeats announced while it ran
    int coins = 0;            ///< the wallet's balance when it ended
    int earned = 0;           ///< coins the wallet gained while it ran (the balance's change)
    double seconds = 0;       ///< game seconds from its first frame to its end
    long frames = 0;          ///< frames it ran
};

struct SessionSettings {
    std::string content;             ///< content folder; empty: DefaultContentRoot()
    unsigned seed = 1;               ///< seed of the game's draws, the ad network's and the player's
    AutoplaySettings autoplay;       ///< the player at the controls (its seed is set from `seed`);
                                     ///< the ad network's viewer follows its `ads`
    std::string analyticsFile;       ///< the JSON-lines analytics file; empty: events stay in memory
    double levelTimeLimit = 120;     ///< game s after which a level is given up
    double afterDeathTimeLimit = 6;  ///< game s after the player's death with no outcome before giving up
    long frameLimit = 0;             ///< frames in all after which the level on screen is given up; 0: none
    std::string saveFolder;          ///< where service files go; empty: memory only
};

/// Sees every frame step of the session, for timing and counting.
class FrameWatcher {
public:
    virtual ~FrameWatcher() = default;
    virtual void BeforeStep() {}
    virtual void AfterStep() {}
};

class PlaySession {
public:
    /// Builds the world over `save`, which must outlive the session, and opens the start-up scene.
    PlaySession(engine::PreferenceStore& save, const SessionSettings& settings);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    /// False, with the reason logged, when the content or the start-up scene could not be built.
    bool ok() const { return ok_; }
    /// Plays the level on screen (after start-up, once it has given way) until it gives way to
    /// another scene after a win or a loss, or until it is given up; after that the next call
    /// goes on with the scene still on screen.
    LevelResult PlayLevel();
    /// Steps until a level scene is on screen (start-up gives way by itself); false if none came
    /// within the level time limit.
    bool WaitForLevel();
    /// One frame: the player looks, then the world steps.
    void Step();

    engine::World& world() { return *world_; }
    AutoplayPlayer& player() { return *player_; }
    /// The hub of the level being played, or null.
    game::Observer* hub() const;
    /// Game seconds since the level being played began.
    double LevelSeconds() const;
    void SetFrameWatcher(FrameWatcher* watcher) { watcher_ = watcher; }

private:
    void BeginLevel();
    bool ShowsLevel() const;

    SessionSettings settings_;
    std::unique_ptr<game::Prefs::Scope> saveScope_;  // game code reaches the save while the session lives
    engine::TypeRegistry registry_;
    std::unique_ptr<engine::FolderContentFiles> files_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::Content> content_;
    std::unique_ptr<AutoplayPlayer> player_;
    FrameWatcher* watcher_ = nullptr;
    bool ok_ = false;

    // The level being played.
    int activation_ = -1;
    double startedAt_ = 0;
    double killedAt_ = -1;  // game s of the death the level has not got over yet, or -1
    int balanceAtStart_ = 0;
    long startFrame_ = 0;
    bool won_ = false, lost_ = false;
    LevelResult current_;
    engine::Subscription onDefeated_, onWin_, onLose_, onKilled_, onRevived_;
};

}  // namespace app
