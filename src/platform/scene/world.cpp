/*
 * Owns the objects of a running world and drives their lifecycle and frame. Creation, reparenting
 * and enabling all end in a refresh, which compares the flags of objects and components with what
 * they should be and sends Awake, OnEnable or OnDisable for the difference. Step runs the phases
 * in a fixed order, calling started components from a cached list that is rebuilt when the
 * hierarchy version or the count of running changes moves. Destroy only marks and queues; EndFrame
 * later sends OnDestroy and frees the memory. Exceptions from component callbacks are logged and
 * do not stop the frame.
 */
#include "platform/scene/world.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "platform/log/log.h"
#include "platform/scene/check.h"

namespace engine {

namespace {

// Set by the constructor, swapped by Step for the length of a frame, and put back by the
// destructor.
World* currentWorld = nullptr;
// Hierarchy versions come from one sequence for all worlds, so a world made
// where an old one stood never repeats the old one's versions.
std::uint64_t hierarchyChanges = 0;

/// Logs an exception thrown by a component callback; the frame goes on.
template <class Call>
void Guarded(Component& component, const char* what, Call&& call) {
    // Each callback has its own guard, so one that throws does not keep the next component from
    // being called. Flags set before the call stay set: an Awake that throws is not tried again.
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(e.what(),
                       fmt::format("{}.{} on '{}'", component.TypeName(), what, component.gameObject().name));
    } catch (...) {
        Log::Exception("unknown exception", fmt::format("{}.{}", component.TypeName(), what));
    }
}

}  // namespace

World::World()
    : routines_(clock_),
      sceneManager_(*this),
      activeScene_(std::make_unique<Scene>(*this, "Untitled", -1)),
      persistentScene_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)),
      previousCurrent_(currentWorld) {
    // Root objects take `loaded_` as the activity of their missing parent, so without this nothing
    // created in these scenes would become active.
    activeScene_->loaded_ = true;
    persistentScene_->loaded_ = true;
    currentWorld = this;
    MarkHierarchyChanged();
    // Sized for a level's busiest frame, so starting, destroying and the
    // per-component passes in a running level reuse their lists.
    callList_.reserve(1024);
    startQueue_.reserve(256);
    destroyQueue_.reserve(64);
    componentDestroyQueue_.reserve(64);
    delayedDestroys_.reserve(64);
}

World::~World() {
    // The scenes go while the systems still exist, because DiscardScene notifies the systems and
    // OnDestroy callbacks run here. The previous world is restored last. Worlds are expected to
    // nest: the one made last is destroyed first.
    DiscardScene(*activeScene_);
    DiscardScene(*persistentScene_);
    sceneManager_.Clear();
    systems_.clear();
    currentWorld = previousCurrent_;
}

World* World::Current() { return currentWorld; }

void World::MarkHierarchyChanged() { hierarchyVersion_ = ++hierarchyChanges; }

void World::CountComponentsMade(std::size_t made) {
    componentCount_ += made;
    // Grown where components are made (which allocates anyway), doubling so the copies stay rare.
    if (callList_.capacity() < componentCount_) callList_.reserve(2 * componentCount_);
}

void World::KeepRoomForEveryRoot(Scene& scene) {
    // Grown where objects are made or change scene, doubling like the call list.
    if (scene.roots_.capacity() < objectCount_) scene.roots_.reserve(2 * objectCount_);
}

// ---------------------------------------------------------------- objects

GameObject& World::NewObject(Scene& scene, std::string name, Transform* parent) {
    // A parent's scene overrides the `scene` argument, so a child always starts in the scene of
    // its parent. The object is owned by raw pointer and is deleted in DestroyNow.
    auto* object = new GameObject(*this, parent ? *parent->gameObject().scene() : scene, std::move(name));
    auto transform = std::make_unique<Transform>();
    // `transform_` is a shortcut to a component that `components_` owns, and the transform is the
    // first entry there.
    object->transform_ = transform.get();
    transform->gameObject_ = object;
    object->components_.push_back(std::move(transform));
    CountComponentsMade(1);
    ++objectCount_;
    KeepRoomForEveryRoot(*object->scene_);
    if (parent) {
        object->transform_->parent_ = parent;
        parent->children_.push_back(object->transform_);
    } else {
        object->scene_->roots_.push_back(object->transform_);
    }
    MarkHierarchyChanged();
    // Runs after the object is linked, since activation is worked out from its parent or scene.
    RefreshActivation(*object);
    return *object;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    return NewObject(*activeScene_, std::move(name), parent);
}

Component& World::AttachComponent(GameObject& object, std::unique_ptr<Component> component) {
    BR_CHECK(!dynamic_cast<Transform*>(component.get()) && "an object has exactly one transform");
    // The reference is taken before the move below; the component stays at the same address when
    // ownership passes to the list.
    Component& added = *component;
    added.gameObject_ = &object;
    object.components_.push_back(std::move(component));
    CountComponentsMade(1);
    MarkHierarchyChanged();
    // On an active object, Awake and, if the component is enabled, OnEnable run before this
    // returns. Both can already use the owner and find the component in its list.
    RefreshComponent(added);
    return added;
}

// Copies objects and their transforms, recording old and new ids in `remap`. The other components
// are cloned afterwards by Instantiate, once every object they might refer to exists.
GameObject& World::CopyTree(const GameObject& original, Scene& scene, Transform* parent,
                            RemapContext& remap) {
    GameObject& copy = NewObject(scene, original.name, parent);
    copy.tag = original.tag;
    copy.layer = original.layer;
    // The copy's root stays inactive until every component is in place.
    copy.activeSelf_ = parent ? original.activeSelf_ : false;
    // NewObject refreshed the activation before `activeSelf_` was set here, so it has to be worked
    // out again.
    RefreshActivation(copy);
    Transform& t = copy.transform();
    t.localPosition_ = original.transform().localPosition_;
    t.localRotation_ = original.transform().localRotation_;
    t.localScale_ = original.transform().localScale_;
    remap.Add(original.id(), copy.id());
    remap.Add(original.transform().id(), t.id());
    // Children keep their own active flag, yet stay inactive in the hierarchy because the root
    // above them is switched off.
    for (Transform* child : original.transform().children()) CopyTree(child->gameObject(), scene, &t, remap);
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    RemapContext remap;
    // The copy is built inactive, so no callback sees it half made.
    Scene& scene = parent ? *parent->gameObject().scene() : *activeScene_;
    // The null parent makes CopyTree hold the root inactive. It also keeps the copy out of the
    // tree being read when `parent` lies inside `original`; Reparent links it once everything is
    // cloned.
    GameObject& copy = CopyTree(original, scene, nullptr, remap);
    const bool wantActive = original.activeSelf_;

    // Pair originals and copies in the same depth-first order, then clone components.
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    // Walks both trees by child index, which works because CopyTree appended the children in the
    // original order.
    auto pairUp = [&](auto&& self, const GameObject& from, GameObject& to) -> void {
        pairs.emplace_back(&from, &to);
        for (std::size_t i = 0; i < from.transform().childCount(); ++i)
            self(self, from.transform().GetChild(i).gameObject(), to.transform().GetChild(i).gameObject());
    };
    pairUp(pairUp, original, copy);
    // Transforms are skipped because NewObject has already made one for each copied object.
    auto eachComponent = [&pairs](auto visit) {
        for (auto [from, to] : pairs)
            for (const auto& component : from->components())
                if (component.get() != &from->transform()) visit(*component, *to);
    };
    // Every component's copy has its id before the first is made, so a
    // reference to a component copied later is pointed at it at once.
    eachComponent([&remap](const Component& component, GameObject&) { remap.Reserve(component.id()); });
    // `clones` and `owners` run in parallel: entry i of one belongs to entry i of the other.
    // Attaching waits until all clones are made.
    std::vector<std::unique_ptr<Component>> clones;
    std::vector<GameObject*> owners;
    eachComponent([&](const Component& component, GameObject& owner) {
        clones.push_back(component.Clone(remap));
        owners.push_back(&owner);
    });

    for (std::size_t i = 0; i < clones.size(); ++i) {
        clones[i]->gameObject_ = owners[i];
        owners[i]->components_.push_back(std::move(clones[i]));
    }
    // Leaves out the transforms, which NewObject counted one by one.
    CountComponentsMade(clones.size());
    MarkHierarchyChanged();
    // Keeps the copied local pose, so the copy sits relative to its new parent as the original
    // does to its own. The root is still inactive, so the refresh inside Reparent wakes nothing.
    if (parent) Reparent(copy, parent, false);
    copy.activeSelf_ = wantActive;
    // Awake and OnEnable run here for the parts that become active, with all objects, components
    // and links in place.
    RefreshActivation(copy);
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                               Transform* parent) {
    GameObject& copy = Instantiate(original, parent);
    // The pose is in world space, also under a parent. It is set after the copy was activated, so
    // an Awake or OnEnable that ran there saw the pose copied from the original.
    copy.transform().SetPositionAndRotation(position, rotation);
    return copy;
}

// Moves an object with its subtree to another parent, or to the roots of its current scene when
// `parent` is null. Every link change must keep three things in step: the parent pointer, the
// sibling list and the scene of each object below.
void World::Reparent(GameObject& object, Transform* parent, bool worldPositionStays) {
    Transform& t = object.transform();
    if (t.parent_ == parent) return;
    // IsChildOf is true for the transform itself, so this also refuses to make an object its own
    // parent. A cycle would make the walks up and down the tree endless.
    if (parent && parent->IsChildOf(t)) {
        Log::Error(fmt::format("cannot parent '{}' under its own descendant", object.name));
        return;
    }
    // Read before the links change, because afterwards the same calls would answer with the new
    // parent's pose.
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    auto& oldSiblings = t.parent_ ? t.parent_->children_ : object.scene_->roots_;
    oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), &t), oldSiblings.end());
    t.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&t);
        Scene* scene = parent->gameObject().scene_;
        // The moved objects may later become roots of the scene they enter, so its root list gets
        // its room now.
        if (scene != object.scene_) KeepRoomForEveryRoot(*scene);
        auto setScene = [scene](auto&& self, Transform& node) -> void {
            node.gameObject().scene_ = scene;
            for (Transform* child : node.children_) self(self, *child);
        };
        setScene(setScene, t);
    } else {
        // The object keeps its scene when it loses its parent.
        object.scene_->roots_.push_back(&t);
    }
    MarkHierarchyChanged();
    t.MarkDirty();
    t.dirty_ = true;
    if (worldPositionStays) {
        // Position and rotation are preserved but the local scale is not adjusted, so the object
        // changes size when the scale above it differs.
        t.SetPosition(position);
        t.SetRotation(rotation);
    }
    // Left until the pose is final, so callbacks caused by a parent with a different activity see
    // the object where it ends up.
    RefreshActivation(object);
}

void World::DontDestroyOnLoad(GameObject& object) {
    // A child's scene is that of its parent, so moving it alone would split one tree over two
    // scenes.
    if (object.transform().parent()) {
        Log::Warning(fmt::format("DontDestroyOnLoad only works for root objects ('{}')", object.name));
        return;
    }
    auto& roots = object.scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), &object.transform()), roots.end());
    KeepRoomForEveryRoot(*persistentScene_);
    persistentScene_->roots_.push_back(&object.transform());
    // Every object stores its own scene pointer, so the whole subtree is updated. Poses need no
    // marking, since a root's world pose does not depend on its scene.
    auto setScene = [this](auto&& self, Transform& node) -> void {
        node.gameObject().scene_ = persistentScene_.get();
        for (Transform* child : node.children_) self(self, *child);
    };
    setScene(setScene, object.transform());
    MarkHierarchyChanged();
    // The persistent scene counts as loaded, so an object taken from a scene that was not loaded
    // can become active here.
    RefreshActivation(object);
}

// ---------------------------------------------------------------- lifecycle

void World::RefreshActivation(GameObject& object) {
    Transform* parent = object.transform().parent();
    const bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : object.scene_->loaded_;
    RefreshSubtree(object, parentActive);
}

void World::PresetActivation(GameObject& object) {
    Transform* parent = object.transform().parent();
    const bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : object.scene_->loaded_;
    // Counted here because a later refresh will find the flags already right and see no change to
    // count.
    ++runningChanges_;
    // Sets the flags for the whole subtree without running a callback, so each object's activity
    // is settled before the first Awake. A following RefreshActivation still sends Awake and
    // OnEnable, because those depend on the components' own flags.
    auto preset = [](auto&& self, GameObject& node, bool aboveActive) -> void {
        node.activeInHierarchy_ = aboveActive && node.activeSelf_ && !node.destroying_;
        for (Transform* child : node.transform_->children_)
            self(self, child->gameObject(), node.activeInHierarchy_);
    };
    preset(preset, object, parentActive);
}

void World::RefreshSubtree(GameObject& object, bool parentActive) {
    const bool active = parentActive && object.activeSelf_ && !object.destroying_;
    const bool wasActive = object.activeInHierarchy_;
    object.activeInHierarchy_ = active;
    if (active != wasActive) ++runningChanges_;
    if (wasActive && !active) {
        // Routines end when the object goes inactive. Disabling a single component does not come
        // through here and leaves its routines running.
        for (const auto& component : object.components_) routines_.StopAllOf(component->id());
    }
    // Callbacks may add components or children: walk by index.
    for (std::size_t i = 0; i < object.components_.size(); ++i) RefreshComponent(*object.components_[i]);
    // The flag is read again for each child instead of using `active`, because a callback on this
    // object or on an earlier child may have switched the object off.
    auto& children = object.transform_->children_;
    for (std::size_t i = 0; i < children.size(); ++i)
        RefreshSubtree(children[i]->gameObject(), object.activeInHierarchy_);
}

void World::RefreshComponent(Component& component) {
    GameObject& object = *component.gameObject_;
    // Awake needs an active object but not an enabled component, and happens once. The flag is set
    // before the call, so a refresh triggered from inside Awake does not call it again.
    if (object.activeInHierarchy_ && !component.awoken_) {
        component.awoken_ = true;
        Guarded(component, "Awake", [&] { component.Awake(); });
    }
    // Worked out after Awake, so a component that disables itself there gets no OnEnable.
    const bool shouldRun = object.activeInHierarchy_ && component.enabled_ && !component.destroying_;
    if (shouldRun && !component.enableCalled_) {
        component.enableCalled_ = true;
        ++runningChanges_;
        // Start is put off until RunStarts. A component switched off and on again before then is
        // queued twice, and the second entry is skipped because `started_` is set by then.
        if (!component.started_) startQueue_.emplace_back(component);
        Guarded(component, "OnEnable", [&] { component.OnEnable(); });
    } else if (!shouldRun && component.enableCalled_) {
        // OnDisable is sent only to a component whose OnEnable was sent, so the two come in pairs.
        component.enableCalled_ = false;
        ++runningChanges_;
        Guarded(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

void World::Destroy(GameObject& object, double delaySeconds) {
    if (delaySeconds > 0) {
        // Held by handle, so an object destroyed earlier by other means simply resolves to null
        // when the time comes.
        delayedDestroys_.push_back({Handle<GameObject>(object), clock_.time() + delaySeconds});
        return;
    }
    if (object.destroying_) return;
    // Marks and queues without refreshing, so the object stays active until DestroyNow or an
    // earlier refresh reads the flag. A repeated call returns above and cannot queue it twice.
    object.destroying_ = true;
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component& component) {
    // An object cannot exist without its transform, so destroying the transform destroys the whole
    // object.
    if (auto* transform = dynamic_cast<Transform*>(&component)) {
        Destroy(transform->gameObject());
        return;
    }
    if (component.destroying_) return;
    component.destroying_ = true;
    componentDestroyQueue_.emplace_back(component);
}

void World::DestroyNow(GameObject& object) {
    // Needed for callers such as DiscardScene that come here without Destroy; the refresh below
    // switches the subtree off because of this flag.
    object.destroying_ = true;
    RefreshActivation(object);  // OnDisable down the subtree, routines stopped
    // Parents get OnDestroy before their children, and nothing is freed until all have had it, so
    // a callback can still reach the rest of the subtree. Components that never had Awake get no
    // OnDestroy.
    auto callOnDestroy = [this](auto&& self, GameObject& node) -> void {
        for (std::size_t i = 0; i < node.components_.size(); ++i) {
            Component& component = *node.components_[i];
            routines_.StopAllOf(component.id());
            if (component.awoken_) Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
        }
        for (std::size_t i = 0; i < node.transform_->children_.size(); ++i)
            self(self, node.transform_->children_[i]->gameObject());
    };
    callOnDestroy(callOnDestroy, object);
    Transform& t = object.transform();
    // The erase below turns a reverse iterator into a forward one: `base()` points one past the
    // element, so stepping on once first makes it point at the element found.
    auto& siblings = t.parent_ ? t.parent_->children_ : object.scene_->roots_;
    // Searched from the back: a scene is discarded last root first, so this stays linear.
    if (auto found = std::find(siblings.rbegin(), siblings.rend(), &t); found != siblings.rend())
        siblings.erase(std::next(found).base());
    // Makes the cached call list stale, so the next CallEach rebuilds it without the components
    // freed below.
    MarkHierarchyChanged();
    // Frees children before their parent, because the list of children lives in the parent's
    // transform and goes with it.
    auto free = [this](auto&& self, GameObject* node) -> void {
        for (Transform* child : node->transform_->children_) self(self, &child->gameObject());
        componentCount_ -= node->components_.size();
        --objectCount_;
        delete node;
    };
    free(free, &object);
}

void World::DestroyComponentNow(Component& component) {
    GameObject& object = *component.gameObject_;
    // Relies on Destroy having set `destroying_`; that flag is what makes the refresh send
    // OnDisable.
    RefreshComponent(component);  // OnDisable
    routines_.StopAllOf(component.id());
    if (component.awoken_) Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    auto& list = object.components_;
    // The list owns the component, so this erase frees it and the reference must not be used
    // afterwards.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; }),
               list.end());
    --componentCount_;
    MarkHierarchyChanged();
}

void World::DiscardScene(Scene& scene) {
    // Systems are told while all the objects still exist. The loop then runs until no root is
    // left, which also takes in roots that an OnDestroy adds to this scene.
    ForEachSystem([&](WorldSystem& system) { system.SceneUnloading(scene); });
    while (!scene.roots_.empty()) DestroyNow(scene.roots_.back()->gameObject());
}

// ---------------------------------------------------------------- frame

void World::CollectRunning(std::vector<Component*>& out) const {
    out.clear();
    // Depth first, an object's own components before its children, with the active scene ahead of
    // the persistent one. This is the order in which Update and the other phases reach components.
    auto walk = [&out](auto&& self, const GameObject& object) -> void {
        // An inactive object has no active descendants, so the whole subtree can be skipped.
        if (!object.activeInHierarchy_) return;
        for (const auto& component : object.components_)
            if (component->enableCalled_ && component->started_) out.push_back(component.get());
        for (Transform* child : object.transform_->children_) self(self, child->gameObject());
    };
    for (Scene* scene : {activeScene_.get(), persistentScene_.get()})
        for (Transform* root : scene->roots_) walk(walk, root->gameObject());
}

template <class Call>
void World::CallEach(Call call, const char* what) {
    // The list changes only with the hierarchy or with an activation, an
    // enabling or a start: between those it is walked once and reused.
    if (callListVersion_ != hierarchyVersion_ || callListChanges_ != runningChanges_) {
        // The walk runs no callbacks, so the two versions stored after it describe exactly the
        // list just made.
        CollectRunning(callList_);
        callListVersion_ = hierarchyVersion_;
        callListChanges_ = runningChanges_;
    }
    // Objects are freed only at the end of the frame, so the list stays valid;
    // a component switched off by an earlier one is skipped.
    for (Component* component : callList_) {
        if (!component->enableCalled_) continue;
        Guarded(*component, what, [&] { call(*component); });
    }
}

void World::RunStarts() {
    // Components enabled by a Start are started in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* component = startQueue_[i].Get();
        // Entries can be out of date: the component may be gone, started through an earlier entry,
        // or disabled since it was queued.
        if (!component || component->started_ || !component->enableCalled_) continue;
        component->started_ = true;
        // CollectRunning takes only started components, so the count must move for the new one to
        // join the list. Step calls this before Update, so a component's first Update comes after
        // its Start in the same frame.
        ++runningChanges_;
        Guarded(*component, "Start", [&] { component->Start(); });
    }
    // Those still waiting (enabled, then disabled before starting) start when enabled again.
    startQueue_.clear();
}

void World::RunFixedSteps() {
    // Runs as many steps as the clock hands out, which may be none. All of them come before
    // RunStarts, so a component started this frame gets its first FixedUpdate in a later frame.
    while (clock_.TakeFixedStep()) {
        clock_.EnterFixedStep();
        CallEach([](Component& c) { c.FixedUpdate(); }, "FixedUpdate");
        ForEachSystem([&](WorldSystem& system) { system.PhysicsStep(float(Clock::fixedDeltaTime)); });
        // Begins only when every system has done its PhysicsStep, so it can rely on all results of
        // the step. Routines waiting for a fixed step resume after that.
        ForEachSystem([&](WorldSystem& system) { system.AfterPhysicsStep(); });
        routines_.ResumeFixedStep();
        clock_.LeaveFixedStep();
    }
}

void World::Step(double realDt) {
    // Restored however the frame ends, so a later LoadNow outside a frame acts at once.
    struct FrameScope {
        World& world;
        World* outer;
        // Makes this world current for its frame and remembers the one before, so stepping one
        // world from inside another's frame returns to the outer one. The destructor undoes both
        // changes even when an exception leaves Step.
        explicit FrameScope(World& w) : world(w), outer(std::exchange(currentWorld, &w)) {
            ++world.framesRunning_;
        }
        ~FrameScope() {
            --world.framesRunning_;
            currentWorld = outer;
        }
    } frame(*this);
    clock_.BeginFrame(realDt);
    ForEachSystem([&](WorldSystem& system) { system.FrameStart(); });
    RunFixedSteps();
    // Latched after the fixed steps and before Start, so Start, Update and LateUpdate of one frame
    // all work from the same latch.
    input_.Latch(clock_.unscaledTime(), float(realDt));
    RunStarts();
    CallEach([](Component& c) { c.Update(); }, "Update");
    ForEachSystem([&](WorldSystem& system) { system.AfterUpdate(); });
    routines_.ResumeFrameWaits();
    // Animation and then IK run between Update and LateUpdate, so LateUpdate can adjust or follow
    // the animated pose before rendering.
    ForEachSystem([&](WorldSystem& system) { system.Animate(clock_.deltaTime()); });
    ForEachSystem([&](WorldSystem& system) { system.AnimateIK(); });
    CallEach([](Component& c) { c.LateUpdate(); }, "LateUpdate");
    ForEachSystem([&](WorldSystem& system) { system.LatePhase(); });
    ForEachSystem([&](WorldSystem& system) { system.Render(); });
    EndFrame();
}

void World::EndFrame() {
    // Resumed before the queues are handled, so what these routines destroy is freed in this same
    // frame.
    routines_.ResumeEndOfFrame();
    const double now = clock_.time();
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        // The small margin lets a time that rounding left just above `now` count as due instead of
        // waiting another frame.
        if (delayedDestroys_[i].time <= now + 1e-9) {
            if (GameObject* object = delayedDestroys_[i].object.Get()) Destroy(*object);
            // The last entry fills the gap, so `i` stays put to examine it next. The order of the
            // waiting entries is not kept.
            delayedDestroys_[i] = delayedDestroys_.back();
            delayedDestroys_.pop_back();
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more: walk by index until the queues are empty.
    for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i)
        if (Component* component = componentDestroyQueue_[i].Get()) DestroyComponentNow(*component);
    // Components go before objects, so an object destroyed by a component's OnDestroy is still
    // freed below. A component destroyed while the objects are being freed stays queued for the
    // next EndFrame.
    componentDestroyQueue_.clear();
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
        if (GameObject* object = destroyQueue_[i].Get()) DestroyNow(*object);
    destroyQueue_.clear();
    // Runs with both queues drained, so the scene manager no longer meets the objects destroyed
    // this frame.
    sceneManager_.EndOfFrame();
    ForEachSystem([&](WorldSystem& system) { system.EndOfFrame(); });
}

void World::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step(kHeadlessDt);
}

void World::StepSeconds(double seconds) {
    // Uses unscaled time, so slowed or paused game time does not prolong the loop. The margin
    // avoids an extra step when the summed steps end a rounding error short: for one second,
    // 0.9999999999 is already enough.
    const double end = clock_.unscaledTime() + seconds - 1e-9;
    while (clock_.unscaledTime() < end) Step(kHeadlessDt);
}

}  // namespace engine
