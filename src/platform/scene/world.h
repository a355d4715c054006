#pragma once
// The running engine: scenes, the frame clock, input, routines and systems,
// and the frame step that drives them in a fixed order:
//   1. clocks advance (systems' FrameStart)
//   2. fixed steps while the accumulated game time holds one: fixed-step
//      calls, physics, contacts, then routines waiting for the fixed step
//   3. input is latched
//   4. Start of components that have not started
//   5. per-frame calls
//   6. routines waiting on a frame, game seconds, real seconds or a condition
//   7. animators advance, then their IK pass
//   8. late per-frame calls
//   9. tweens (late phase)
//  10. rendering
//  11. end of frame: routines waiting for it, deferred destruction, a pending
//      scene change, then systems' EndOfFrame (the preference write-back)

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/input/input.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world_system.h"
#include "platform/time/clock.h"

namespace engine {

class World {
public:
    static constexpr double kHeadlessDt = 1.0 / 60;  ///< real seconds per headless frame

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The most recently created world that is still alive.
    static World* Current();

    Clock& time() { return clock_; }
    const Clock& time() const { return clock_; }
    Input& input() { return input_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& sceneManager() { return sceneManager_; }
    Scene& activeScene() { return *activeScene_; }
    /// Holds the objects kept alive across scene loads.
    Scene& persistentScene() { return *persistentScene_; }

    /// Creates an object under `parent`, or at the root of the active scene.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Copies `original` with its descendants and components. References inside
    /// the copied hierarchy point at the copies; the copy keeps the original's name.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                            Transform* parent = nullptr);
    /// Destruction happens at the end of the frame (after a delay in game seconds, if given).
    void Destroy(GameObject& object, double delaySeconds = 0);
    void Destroy(Component& component);
    /// Moves a root object to the persistent scene so scene loads keep it.
    void DontDestroyOnLoad(GameObject& object);

    /// Changes whenever an object or component is added, removed, moved or
    /// reordered, or a scene is activated; never the same for two worlds. A
    /// lookup may keep what it found while this stays the same, and check only
    /// the activation of what it kept.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    /// Called by every change of the hierarchy (objects, components, scenes, sibling order).
    void MarkHierarchyChanged();

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Scene* scene : {activeScene_.get(), persistentScene_.get()})
            if (T* found = scene->FindObjectOfType<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        activeScene_->FindObjectsOfType(out, includeInactive);
        persistentScene_->FindObjectsOfType(out, includeInactive);
    }

    /// Runs one frame of `realDt` seconds.
    void Step(double realDt = kHeadlessDt);
    void StepFrames(int frames);
    /// Runs headless frames until `seconds` of real time have passed.
    void StepSeconds(double seconds);

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        systemsByType_[std::type_index(typeid(T))] = system.get();
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        auto found = systemsByType_.find(std::type_index(typeid(T)));
        return found == systemsByType_.end() ? nullptr : static_cast<T*>(found->second);
    }

    // Used by objects and components; game code calls their own methods.
    void Reparent(GameObject& object, Transform* parent, bool worldPositionStays);
    void RefreshActivation(GameObject& object);
    /// Sets active-in-hierarchy down `object`'s subtree without any callback, so
    /// that a scene's objects can all be found active before the first of them wakes.
    void PresetActivation(GameObject& object);
    void RefreshComponent(Component& component);
    Component& AttachComponent(GameObject& object, std::unique_ptr<Component> component);

private:
    /// Counts components made; keeps room in the per-component list for every one alive,
    /// so a pass after a pooled object comes back never grows it.
    void CountComponentsMade(std::size_t made);
    /// Keeps room in the scene's root list for every object alive, so that an
    /// object freed from its parent later never grows it.
    void KeepRoomForEveryRoot(Scene& scene);
    friend class SceneManager;
    friend class Scene;
    struct DelayedDestroy {
        Handle<GameObject> object;
        double time;
    };

    void RefreshSubtree(GameObject& object, bool parentActive);
    void CollectRunning(std::vector<Component*>& out) const;
    void RunStarts();
    void RunFixedSteps();
    template <class Call>
    void CallEach(Call call, const char* what);
    void EndFrame();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void DiscardScene(Scene& scene);
    GameObject& NewObject(Scene& scene, std::string name, Transform* parent);
    // By index: a system may be added during a frame (on first use) without
    // breaking the walk; it takes its turns from the next hook on.
    template <class Call>
    void ForEachSystem(Call call) {
        for (std::size_t i = 0; i < systems_.size(); ++i) call(*systems_[i]);
    }
    GameObject& CopyTree(const GameObject& original, Scene& scene, Transform* parent, RemapContext& remap);

    Clock clock_;
    Input input_;
    RoutineScheduler routines_;
    SceneManager sceneManager_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unordered_map<std::type_index, WorldSystem*> systemsByType_;

    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Component*> callList_;                         // reused by every per-component pass
    std::size_t componentCount_ = 0;                           // components alive, transforms included
    std::size_t objectCount_ = 0;                              // objects alive, in every scene
    std::uint64_t runningChanges_ = 0;                         // activations, enablings and starts so far
    std::uint64_t callListVersion_ = 0, callListChanges_ = 0;  // what `callList_` was collected at
    World* previousCurrent_ = nullptr;
    std::uint64_t hierarchyVersion_ = 0;
    int framesRunning_ = 0;  // inside Step: scenes change only at the frame's end
};

}  // namespace engine
