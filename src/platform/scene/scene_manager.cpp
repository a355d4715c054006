#include "platform/scene/scene_manager.h"

#include <fmt/format.h>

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
    world_.DiscardScene(*world_.activeScene_);
    world_.activeScene_ = std::move(scene);
    Scene& active = *world_.activeScene_;
    active.loaded_ = true;
    ++activations_;
    world_.MarkHierarchyChanged();
    // Every object exists, and reads as active, before any of them wakes (a
    // manager looked up in an early Awake is found wherever it sits); then
    // Awake and OnEnable run in scene order.
    for (Transform* root : active.roots_) world_.PresetActivation(root->gameObject());
    for (std::size_t i = 0; i < active.roots_.size(); ++i)
        world_.RefreshActivation(active.roots_[i]->gameObject());
}

void SceneManager::LoadScene(std::string_view name) {
    if (pending_ && pending_->background) {
        Log::Warning(fmt::format("loading '{}' replaces the background load of '{}'", name,
                                 pending_->load->sceneName));
        DropPending();
    }
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = std::string(name);
    load->allowSceneActivation = true;
    pending_ = Pending{load, nullptr, false};
}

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
    if (pending_) DropPending();
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = std::string(name);
    pending_ = Pending{load, nullptr, true};
    return load;
}

bool SceneManager::LoadNow(std::string_view name) {
    auto scene = Build(name);
    if (!scene) return false;
    Activate(std::move(scene));
    return true;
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
    auto keep = pending_->load;
    Activate(std::move(pending_->scene));
    pending_.reset();
    keep->progress = 1;
    keep->isDone = true;
}

}  // namespace engine
