#pragma once
// One run of the game on the shipped content with the autoplay player at the
// controls: the world and every engine system over a save, the start-up
// scene, then level after level. The session only watches the game (which
// scene is shown, the level's outcome events, the clock, the save) to report
// each level; everything that happens in a level is caused by the player's
// touches. `bladeroute play`, the end-to-end tests and the level bench share it.

#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_player.h"
#include "app/play_events.h"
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

/// How a level ended: won or lost, given up after its time limit (`Timeout`),
/// or cut short because the run's frames ran out (`Stopped`).
enum class LevelOutcome { Won, Lost, Timeout, Stopped };
/// "won", "lost", "timeout" or "stopped".
const char* OutcomeName(LevelOutcome outcome);

/// What one level came to.
struct LevelResult {
    int uiLevel = 0;    ///< the level number shown to the player when it began
    std::string scene;  ///< the level's scene
    LevelOutcome outcome = LevelOutcome::Timeout;
    int enemiesDefeated = 0;  ///< defeats announced while it ran
    int coins = 0;            ///< the wallet's balance when it ended
    int earned = 0;      ///< coins the wallet gained while it ran (the balance's change, purchases left out)
    double seconds = 0;  ///< game seconds from its first frame to its end
    long frames = 0;     ///< frames it ran
};

struct SessionSettings {
    std::string content;             ///< content folder; empty: DefaultContentRoot()
    unsigned seed = 1;               ///< seed of the game's draws, the ad network's and the player's
    AutoplaySettings autoplay;       ///< the player at the controls (its seed is set from `seed`)
    bool withAutoplay = true;        ///< false: no player; the caller feeds the world's input (a replay)
    std::string analyticsFile;       ///< the JSON-lines analytics file; empty: events stay in memory
    double levelTimeLimit = 120;     ///< game s after which a level is given up
    double afterDeathTimeLimit = 6;  ///< game s after the player's death with no outcome before giving up
    long frameLimit = 0;             ///< frames in all after which the run stops; 0: none
    std::string saveFolder;          ///< where service files go; empty: memory only
    std::string clockStart;  ///< local time the run starts at, "YYYY-MM-DDTHH:MM:SS"; empty: the system's
};

/// Sees every frame step of the session and every level's end, for timing, counting,
/// recording and pictures.
class FrameWatcher {
public:
    virtual ~FrameWatcher() = default;
    virtual void BeforeStep() {}
    virtual void AfterStep() {}
    /// `level` just ended, as `PlaySession::PlayLevel` is about to return it.
    virtual void LevelEnded(const LevelResult& /*level*/) {}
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
    /// another scene after a win or a loss, until it is given up, or until the frame limit
    /// is reached (no frame runs past it); after that the next call goes on with the scene
    /// still on screen.
    LevelResult PlayLevel();
    /// Steps until a level scene is on screen (start-up gives way by itself); false if none came
    /// within the level time limit or before the frame limit.
    bool WaitForLevel();
    /// True once the session has run its frame limit.
    bool OutOfFrames() const;
    /// One frame: the player looks, then the world steps.
    void Step();

    engine::World& world() { return *world_; }
    AutoplayPlayer& player() { return *player_; }  ///< only with `withAutoplay`
    /// The run's purchases and grants, and its tally of the balance.
    PlayEvents& events() { return events_; }
    /// The content scenes are built from (a tool may add a scene outside the build list).
    engine::Content& content() { return *content_; }
    /// The hub of the level being played, or null.
    game::Observer* hub() const;
    /// Game seconds since the level being played began.
    double LevelSeconds() const;
    /// `watcher` sees the frames and level ends from now on, after those added before it.
    void AddFrameWatcher(FrameWatcher* watcher);
    /// `watcher` sees nothing more; a watcher never added is ignored.
    void RemoveFrameWatcher(FrameWatcher* watcher);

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
    PlayEvents events_;
    std::vector<FrameWatcher*> watchers_;  // a handful at most: a recording, pictures, a bench log
    bool ok_ = false;

    // The level being played.
    int activation_ = -1;
    double startedAt_ = 0;
    double killedAt_ = -1;  // game s of the death the level has not got over yet, or -1
    int balanceAtStart_ = 0;
    long paidAtStart_ = 0;  // coins the run had paid for purchases when the level began
    long startFrame_ = 0;
    bool won_ = false, lost_ = false;
    LevelResult current_;
    engine::Subscription onDefeated_, onWin_, onLose_, onKilled_, onRevived_;
};

}  // namespace app
