#pragma once
// The build list of scenes and scene loading: by name or build position, as
// the single scene (at the end of the frame), reloading, and background
// loading whose progress holds at 0.9 until activation is allowed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class World;

/// Fills a fresh scene with its objects; false when the scene's data is broken
/// (the builder has logged why). Objects created while building stay inactive
/// until the scene is activated, so none of them starts before all exist.
using SceneBuilder = std::function<bool(Scene&)>;

/// A background load: read `progress`, set `allowSceneActivation` to let it replace the active scene.
struct SceneLoad {
    std::string sceneName;
    float progress = 0;  ///< 0 when asked, 0.9 once loaded, 1 when activated
    bool allowSceneActivation = false;
    bool isDone = false;  ///< activated, or failed
    bool failed = false;
};

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    /// Appends a scene to the build list; its build position is its place there.
    void AddToBuildList(std::string name, SceneBuilder builder);
    int sceneCountInBuildSettings() const { return int(buildList_.size()); }
    /// Build position of `name`, or -1.
    int BuildIndexOf(std::string_view name) const;
    /// Name at build position `index`, or empty.
    std::string NameAt(int index) const;

    /// Replaces the active scene at the end of this frame.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    void ReloadActiveScene();
    /// Loads in the background; the scene replaces the active one at the end
    /// of the first frame in which it is loaded and activation is allowed.
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);

    /// Builds a scene by name now; false when it is not in the build list or its
    /// data is broken (the current scene stays). Outside a frame (start-up,
    /// tests) it replaces the active scene at once; inside one (an update, a
    /// routine, a contact, a tween callback) at the end of that frame, so that
    /// nothing the frame still walks is freed under it.
    bool LoadNow(std::string_view name);
    /// Runs `builder` into a scratch scene that is never activated, then discards
    /// it: checks a scene's data without waking any of its objects.
    bool TryBuild(std::string_view name, const SceneBuilder& builder);
    /// Holds template hierarchies that copies are made from: a scene that is
    /// never activated, so its objects never wake. Discarded when the world closes.
    Scene& templateScene();

    /// How many scenes have been activated so far; a reload counts too. Lets a
    /// watcher notice a scene change without holding on to the old scene.
    int activations() const { return activations_; }
    /// End-of-frame work: applies a pending load. Called by the world.
    void EndOfFrame();
    /// Drops a pending load (the world is shutting down).
    void Clear();

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    struct Pending {
        std::shared_ptr<SceneLoad> load;
        std::unique_ptr<Scene> scene;  // built but not activated
        bool background = false;
    };

    const Entry* FindEntry(std::string_view name) const;
    std::unique_ptr<Scene> Build(std::string_view name);
    static std::shared_ptr<SceneLoad> NewLoad(std::string_view name, bool allowActivation);
    /// Makes `load` the pending change, dropping the one it replaces.
    void Queue(std::shared_ptr<SceneLoad> load, std::unique_ptr<Scene> built, bool background);
    void Activate(std::unique_ptr<Scene> scene);
    void DropPending();

    int activations_ = 0;
    bool activating_ = false;  // a scene is being swapped in and woken

    World& world_;
    std::vector<Entry> buildList_;
    std::optional<Pending> pending_;
    std::unique_ptr<Scene> templates_;
};

}  // namespace engine
