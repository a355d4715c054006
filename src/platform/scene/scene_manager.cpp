#include "platform/scene/scene_manager.h"

#include <fmt/format.h>
#include <utility>

#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace engine {

void SceneManager::AddToBuildList(std::string name, SceneBuilder builder) {
    buildList_.push_back(Entry{std::move(name), std::move(builder)});
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return int(i);
    return -1;
}

std::string SceneManager::NameAt(int index) const {
    return index >= 0 && index < int(buildList_.size()) ? buildList_[std::size_t(index)].name : std::string{};
}

const SceneManager::Entry* SceneManager::FindEntry(std::string_view name) const {
    const int index = BuildIndexOf(name);
    return index < 0 ? nullptr : &buildList_[std::size_t(index)];
}

std::unique_ptr<Scene> SceneManager::Build(std::string_view name) {
    const Entry* entry = FindEntry(name);
    if (!entry) {
        Log::Error(fmt::format("scene '{}' is not in the build list", name));
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(world_, entry->name, BuildIndexOf(name));
    bool built = false;
    try {
        built = entry->builder(*scene);
    } catch (const std::exception& e) {
        Log::Exception(e.what(), fmt::format("building scene '{}'", name));
    }
    if (!built) {
        // Never half-load: whatever was made is thrown away with the scene.
        Log::Error(fmt::format("scene '{}' failed to load; the current scene stays", name));
        world_.DiscardScene(*scene);
        return nullptr;
    }
    return scene;
}

void SceneManager::Activate(std::unique_ptr<Scene> scene) {
    struct Activating {
        bool& flag;
        bool outer = std::exchange(flag, true);
        ~Activating() { flag = outer; }
    } activating{activating_};
    world_.DiscardScene(*world_.activeScene_);
    world_.activeScene_ = std::move(scene);
    Scene& active = *world_.activeScene_;
    active.loaded_ = true;
    ++activations_;
    world_.MarkHierarchyChanged();
    // Every object exists, and reads as active, before any of them wakes (a
    // manager looked up in an early Awake is found wherever it sits); then
    // Awake and OnEnable run in scene order.
    // An Awake that keeps its object across loads takes it out of these roots: walk a copy, or the
    // root after it would miss its turn. (Roots an Awake creates wake as they are made.)
    for (Transform* root : active.roots_) world_.PresetActivation(root->gameObject());
    const std::vector<Transform*> roots = active.roots_;
    for (Transform* root : roots) world_.RefreshActivation(root->gameObject());
}

void SceneManager::LoadScene(std::string_view name) { Queue(NewLoad(name, true), nullptr, false); }

void SceneManager::LoadScene(int buildIndex) {
    const std::string name = NameAt(buildIndex);
    if (name.empty()) {
        Log::Error(fmt::format("no scene at build position {}", buildIndex));
        return;
    }
    LoadScene(name);
}

void SceneManager::ReloadActiveScene() { LoadScene(world_.activeScene().name()); }

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    auto load = NewLoad(name, false);
    Queue(load, nullptr, true);
    return load;
}

bool SceneManager::LoadNow(std::string_view name) {
    auto scene = Build(name);
    if (!scene) return false;
    // Inside a frame (an update, a routine, a contact, a tween callback) or
    // while another scene wakes, the old scene's objects are still being
    // walked: they are discarded where the frame changes scenes, at its end.
    if (world_.framesRunning_ > 0 || activating_) {
        auto load = NewLoad(name, true);
        load->progress = 0.9f;
        Queue(std::move(load), std::move(scene), false);
        return true;
    }
    Activate(std::move(scene));
    return true;
}

std::shared_ptr<SceneLoad> SceneManager::NewLoad(std::string_view name, bool allowActivation) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = std::string(name);
    load->allowSceneActivation = allowActivation;
    return load;
}

void SceneManager::Queue(std::shared_ptr<SceneLoad> load, std::unique_ptr<Scene> built, bool background) {
    if (pending_) {
        if (pending_->background && !background)
            Log::Warning(fmt::format("loading '{}' replaces the background load of '{}'", load->sceneName,
                                     pending_->load->sceneName));
        DropPending();
    }
    pending_ = Pending{std::move(load), std::move(built), background};
}

bool SceneManager::TryBuild(std::string_view name, const SceneBuilder& builder) {
    Scene scratch(world_, std::string(name), BuildIndexOf(name));
    bool built = false;
    try {
        built = builder(scratch);
    } catch (const std::exception& e) {
        Log::Exception(e.what(), fmt::format("building scene '{}'", name));
    }
    world_.DiscardScene(scratch);
    return built;
}

Scene& SceneManager::templateScene() {
    if (!templates_) templates_ = std::make_unique<Scene>(world_, "Templates", -1);
    return *templates_;
}

void SceneManager::DropPending() {
    if (pending_->scene) world_.DiscardScene(*pending_->scene);
    pending_.reset();
}

void SceneManager::Clear() {
    if (pending_) DropPending();
    if (templates_) world_.DiscardScene(*templates_);
}

void SceneManager::EndOfFrame() {
    if (!pending_) return;
    SceneLoad& load = *pending_->load;
    if (!pending_->scene) {
        pending_->scene = Build(load.sceneName);
        if (!pending_->scene) {
            load.failed = true;
            load.isDone = true;
            pending_.reset();
            return;
        }
        load.progress = 0.9f;
        // A background load shows 0.9 for at least one frame before it activates.
        if (pending_->background) return;
    }
    if (!load.allowSceneActivation) return;
    // Out of the slot first: a load asked for while the new scene wakes waits for the next frame.
    Pending activating = std::move(*pending_);
    pending_.reset();
    Activate(std::move(activating.scene));
    activating.load->progress = 1;
    activating.load->isDone = true;
}

}  // namespace engine
