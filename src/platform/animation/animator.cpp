/*
 * Runs a controller's layered state machine and writes the resulting rotations onto bone
 * transforms. SetController flattens the controller's parameters and layers into runtime arrays
 * whose layer and state indices match the controller's own, so both must be replaced together.
 * Setters change parameter values; Advance moves each layer's time, tests transitions against
 * those values and then poses the bones through ApplyPose. Scripted cross-fades and automatic
 * transitions meet in StartBlend, which either switches at once or leaves a blend for Advance to
 * carry through. Poses reach only bones in the bone table, which Awake fills from the authored
 * bindings.
 */
#include "platform/animation/animator.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine {

namespace {

// FNV-1a continued over more text, so "Layer.State" hashes without building the string.
int ContinueHash(int hash, std::string_view more) {
    // Unsigned arithmetic makes the multiplication wrap; overflow of a signed int would be
    // undefined.
    std::uint32_t h = std::uint32_t(hash);
    for (char c : more) {
        // Plain char may be signed, and without the cast a byte above 127 would sign-extend and
        // disturb the upper bits too.
        h ^= std::uint8_t(c);
        h *= 16777619u;
    }
    return int(h);
}

// Feeding layer, dot and state in turn gives the hash of the joined text: "Base" and "Run" hash
// like "Base.Run", which is what callers pass to Play or IsName.
int FullPathHash(std::string_view layer, std::string_view state) {
    return ContinueHash(ContinueHash(AnimatorHash(layer), "."), state);
}

// Normalised time of a pose sample: loops wrap, one-shots hold their last pose.
float PoseTime(const AnimatorState& state, float time) {
    // Floor also wraps times below zero: 2.25 becomes 0.25 and -0.25 becomes 0.75.
    if (state.loop) return time - std::floor(time);
    return std::clamp(time, 0.f, 1.f);
}

// Needs at least one key, with keys in ascending time order; ApplyPose skips empty channels before
// calling. Times before the first key or after the last hold that key's rotation, so a loop does
// not interpolate from its last key to its first.
glm::quat Sample(const PoseChannel& channel, float t) {
    const auto& keys = channel.keys;
    if (t <= keys.front().time) return keys.front().rotation;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // Keys at 0.2 and 0.6 with t at 0.3 give a weight of 0.1 / 0.4 = 0.25.
            const float w = span > 0 ? (t - keys[i - 1].time) / span : 1;
            return glm::slerp(keys[i - 1].rotation, keys[i].rotation, w);
        }
    }
    return keys.back().rotation;
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// When a bone is listed twice, the later binding wins. Waking again does not add a second entry,
// because Register ignores an animator it already knows.
void Animator::Awake() {
    for (const HumanoidBoneBinding& binding : humanoidBones)
        SetBoneTransform(binding.bone, binding.transform.Get());
    AnimationSystem::Of(world()).Register(*this);
}

// A null controller leaves no parameters and no layers, so stepping does nothing. Bones, IK goals
// and the list of reported identifiers survive a change of controller. No pose is written here;
// the next Play or Advance does that.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    parameters_.clear();
    layers_.clear();
    if (!controller_) return;
    for (const auto& parameter : controller_->parameters) {
        // Every type shares one float: an Int default of 2.6 starts as 3, a Bool as 0 or 1, and a
        // trigger takes the last branch and starts unset.
        const float value = parameter.type == AnimatorParameterType::Float ? parameter.defaultFloat
                            : parameter.type == AnimatorParameterType::Int
                                ? std::round(parameter.defaultFloat)
                            : parameter.type == AnimatorParameterType::Bool ? float(parameter.defaultBool)
                                                                            : 0.f;
        parameters_.push_back({AnimatorHash(parameter.name), parameter.type, value});
    }
    for (const auto& layer : controller_->layers) {
        LayerRuntime runtime;
        for (std::size_t i = 0; i < layer.states.size(); ++i) {
            runtime.shortHashes.push_back(AnimatorHash(layer.states[i].name));
            runtime.fullHashes.push_back(FullPathHash(layer.name, layer.states[i].name));
            // The test on current keeps the first match; with no default named, that is state 0.
            if (runtime.current < 0 &&
                (layer.defaultState.empty() || layer.states[i].name == layer.defaultState))
                runtime.current = int(i);
        }
        // A layer without states keeps current at -1, the mark that stepping and posing check
        // before they look up a state.
        if (runtime.current < 0 && !layer.states.empty()) {
            Log::Warning(fmt::format("animator controller '{}': default state '{}' of layer '{}' not found",
                                     controller_->name, layer.defaultState, layer.name));
            runtime.current = 0;
        }
        // Stored even for a layer without states, since StateOf uses the same index in the
        // controller.
        layers_.push_back(std::move(runtime));
    }
}

// ---------------------------------------------------------------- parameters

const Animator::Parameter* Animator::FindParameter(int hash) const {
    // This lookup stays silent, so getters return 0 or false for an unknown identifier and leave
    // the warning to the setters.
    for (const auto& parameter : parameters_)
        if (parameter.hash == hash) return &parameter;
    return nullptr;
}

Animator::Parameter* Animator::FindParameter(int hash, AnimatorParameterType expected) {
    // The object is not const in this overload, so removing the const is valid and both lookups
    // share one search.
    auto* parameter = const_cast<Parameter*>(std::as_const(*this).FindParameter(hash));
    if (!parameter) {
        WarnOnce(hash, "does not exist");
        return nullptr;
    }
    if (parameter->type != expected) {
        WarnOnce(hash, "has another type");
        return nullptr;
    }
    return parameter;
}

void Animator::WarnOnce(int hash, const char* what) {
    // Both complaints share this list: an identifier reported as missing is not reported again for
    // having the wrong type.
    if (std::find(warned_.begin(), warned_.end(), hash) != warned_.end()) return;
    warned_.push_back(hash);
    Log::Warning(fmt::format("Animator on '{}': parameter {} {}", gameObject().name, hash, what));
}

void Animator::SetFloat(int id, float value) {
    if (auto* p = FindParameter(id, AnimatorParameterType::Float)) p->value = value;
}
void Animator::SetInteger(int id, int value) {
    if (auto* p = FindParameter(id, AnimatorParameterType::Int)) p->value = float(value);
}
void Animator::SetBool(int id, bool value) {
    if (auto* p = FindParameter(id, AnimatorParameterType::Bool)) p->value = value ? 1.f : 0.f;
}
void Animator::SetTrigger(int id) {
    if (auto* p = FindParameter(id, AnimatorParameterType::Trigger)) p->value = 1;
}
void Animator::ResetTrigger(int id) {
    if (auto* p = FindParameter(id, AnimatorParameterType::Trigger)) p->value = 0;
}
float Animator::GetFloat(int id) const {
    const Parameter* p = FindParameter(id);
    return p ? p->value : 0.f;
}
int Animator::GetInteger(int id) const {
    const Parameter* p = FindParameter(id);
    // The type is not checked, so a Float can be read here too; halves round away from zero, 2.5
    // to 3 and -2.5 to -3.
    return p ? int(std::lround(p->value)) : 0;
}
bool Animator::GetBool(int id) const {
    const Parameter* p = FindParameter(id);
    return p && p->value != 0;
}
bool Animator::HasParameter(int id) const { return FindParameter(id) != nullptr; }

// ---------------------------------------------------------------- states

bool Animator::ResolveState(int stateHash, int& layer, int& state) const {
    // A negative layer searches them all. A layer past the end makes first greater than last, so
    // the loop is skipped and the warning follows.
    const int first = layer < 0 ? 0 : layer;
    const int last = layer < 0 ? int(layers_.size()) - 1 : std::min(layer, int(layers_.size()) - 1);
    for (int l = first; l <= last; ++l) {
        const LayerRuntime& runtime = layers_[std::size_t(l)];
        for (std::size_t s = 0; s < runtime.shortHashes.size(); ++s) {
            // A short name shared by several layers resolves to the lowest one when all are
            // searched; the full path picks a particular layer.
            if (runtime.shortHashes[s] == stateHash || runtime.fullHashes[s] == stateHash) {
                // The layer argument is also a result: callers index with it afterwards, so a
                // request of -1 must be replaced by the layer found.
                layer = l;
                state = int(s);
                return true;
            }
        }
    }
    Log::Warning(fmt::format("Animator on '{}': no state with identifier {} on layer {}", gameObject().name,
                             stateHash, layer));
    return false;
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    int state = -1;
    if (!ResolveState(stateHash, layer, state)) return;
    LayerRuntime& runtime = layers_[std::size_t(layer)];
    // Only the current state counts as playing. Replaying it at 0.4 stays at 0.4, while playing
    // the destination of a running blend starts that state at 0.
    if (normalizedTime == kKeepTime) normalizedTime = runtime.current == state ? runtime.time : 0.f;
    runtime.current = state;
    runtime.time = normalizedTime;
    runtime.next = -1;
    // Poses the bones now, so they match the new state without waiting for the next Advance.
    ApplyPose(layer);
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedTimeOffset) {
    int state = -1;
    if (!ResolveState(stateHash, layer, state)) return;
    const LayerRuntime& runtime = layers_[std::size_t(layer)];
    // A resolved state proves the layer has states, so current is a valid index here. A duration
    // of 0.25 from a 2 second state blends for 0.5 seconds.
    const float sourceLength = StateOf(layer, runtime.current).length;
    StartBlend(layer, state, normalizedDuration * sourceLength, normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float fixedTimeOffset) {
    int state = -1;
    if (!ResolveState(stateHash, layer, state)) return;
    const float length = StateOf(layer, state).length;
    // StartBlend wants normalised time, so the offset is divided by the destination's length: 0.5
    // seconds into a 2 second state starts at 0.25.
    StartBlend(layer, state, seconds, length > 0 ? fixedTimeOffset / length : 0.f);
}

// Takes the blend time in seconds but the start in normalised time. Starting a blend while another
// runs replaces the destination and restarts the weight at 0; the current state remains the
// source.
void Animator::StartBlend(int layer, int state, float seconds, float startTime) {
    LayerRuntime& runtime = layers_[std::size_t(layer)];
    if (seconds <= 0 || runtime.current < 0) {
        runtime.current = state;
        runtime.time = startTime;
        runtime.next = -1;
        ApplyPose(layer);
        return;
    }
    runtime.next = state;
    runtime.nextTime = startTime;
    runtime.blendElapsed = 0;
    runtime.blendDuration = seconds;
}

// Unchecked: both indices must be in range, and the reference is good only while this controller
// is held.
const AnimatorState& Animator::StateOf(int layer, int state) const {
    return controller_->layers[std::size_t(layer)].states[std::size_t(state)];
}

AnimatorStateInfo Animator::InfoOf(int layer, int state, float time) const {
    AnimatorStateInfo info;
    // An index of -1 yields the default info, which is how a layer with no blend reports its next
    // state.
    if (state < 0) return info;
    const AnimatorState& s = StateOf(layer, state);
    const LayerRuntime& runtime = layers_[std::size_t(layer)];
    info.shortNameHash = runtime.shortHashes[std::size_t(state)];
    info.fullPathHash = runtime.fullHashes[std::size_t(state)];
    info.normalizedTime = time;
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerRuntime& runtime = layers_[std::size_t(layer)];
    return InfoOf(layer, runtime.current, runtime.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerRuntime& runtime = layers_[std::size_t(layer)];
    return InfoOf(layer, runtime.next, runtime.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[std::size_t(layer)].next >= 0;
}

// ---------------------------------------------------------------- stepping

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    // All conditions must hold, so an empty list passes, and a condition on an unknown parameter
    // blocks its transition.
    for (const auto& condition : transition.conditions) {
        const Parameter* p = FindParameter(AnimatorHash(condition.parameter));
        if (!p) return false;
        using Mode = AnimatorCondition::Mode;
        bool holds = false;
        switch (condition.mode) {
            case Mode::If:
                holds = p->value != 0;
                break;
            case Mode::IfNot:
                holds = p->value == 0;
                break;
            case Mode::Greater:
                holds = p->value > condition.threshold;
                break;
            case Mode::Less:
                holds = p->value < condition.threshold;
                break;
            case Mode::Equals:
                // The comparison is exact, which suits Int and Bool values held as whole numbers;
                // a Float must equal the threshold precisely.
                holds = p->value == condition.threshold;
                break;
            case Mode::NotEqual:
                holds = p->value != condition.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Other parameter types named in the conditions keep their values. Parameters are shared by all
// layers and Advance goes through layers in order, so a trigger used by a lower layer is already
// clear when a higher one tests it.
void Animator::ConsumeTriggers(const AnimatorTransition& transition) {
    for (const auto& condition : transition.conditions) {
        const int hash = AnimatorHash(condition.parameter);
        for (auto& p : parameters_)
            if (p.hash == hash && p.type == AnimatorParameterType::Trigger) p.value = 0;
    }
}

// Expects a valid current state and no running blend. At most one transition starts per call:
// any-state transitions come first, then the state's own, each in list order.
bool Animator::TryTransitions(int layer, float previousTime) {
    LayerRuntime& runtime = layers_[std::size_t(layer)];
    const AnimatorLayer& data = controller_->layers[std::size_t(layer)];
    const AnimatorState& current = StateOf(layer, runtime.current);
    // For a loop with exit time 0.75, moving from 1.7 to 1.8 changes the floor from 0 to 1 and
    // opens the exit; moving on to 1.9 does not. Conditions that fail in that step wait for the
    // next pass.
    auto exitReached = [&](const AnimatorTransition& t) {
        if (!t.hasExitTime) return true;
        // A looping state offers an exit time below 1 once per pass.
        if (current.loop && t.exitTime < 1)
            return runtime.time >= t.exitTime &&
                   std::floor(runtime.time - t.exitTime) != std::floor(previousTime - t.exitTime);
        // One-shots, and loops with an exit time of 1 or more, stay open once the time is reached,
        // so conditions may come true later.
        return runtime.time >= t.exitTime;
    };
    auto tryOne = [&](const AnimatorTransition& t, bool fromAnyState) {
        int destination = -1;
        for (std::size_t s = 0; s < data.states.size(); ++s)
            if (data.states[s].name == t.destination) destination = int(s);
        // A destination name not found in this layer disables the transition without a warning.
        if (destination < 0) return false;
        // Without this, a condition that stays true would restart the state again and again. A
        // state's own transitions may still lead back to itself.
        if (fromAnyState && destination == runtime.current) return false;
        // Triggers are cleared only after both tests pass, so a trigger set early stays pending
        // until the exit time arrives.
        if (!exitReached(t) || !ConditionsHold(t)) return false;
        ConsumeTriggers(t);
        // A relative duration scales with the source state: 0.1 of a 3 second state is 0.3
        // seconds.
        const float seconds = t.fixedDuration ? t.duration : t.duration * current.length;
        StartBlend(layer, destination, seconds, t.offset);
        return true;
    };
    for (const auto& t : data.anyStateTransitions)
        if (tryOne(t, true)) return true;
    for (const auto& t : current.transitions)
        if (tryOne(t, false)) return true;
    return false;
}

void Animator::Advance(float dt) {
    if (!controller_) return;
    for (int layer = 0; layer < layerCount(); ++layer) {
        LayerRuntime& runtime = layers_[std::size_t(layer)];
        if (runtime.current < 0) continue;
        // Turns seconds into passes of the clip: speed 1.5 on a 3 second state advances 0.5 per
        // second. A state of zero length stands still.
        auto rate = [&](int state) {
            const AnimatorState& s = StateOf(layer, state);
            return s.length > 0 ? speed * s.speed / s.length : 0.f;
        };
        const float previous = runtime.time;
        runtime.time += dt * rate(runtime.current);
        if (runtime.next >= 0) {
            runtime.nextTime += dt * rate(runtime.next);
            // Counts unscaled dt, so the animator's speed changes how fast the clips play but not
            // how long the blend lasts.
            runtime.blendElapsed += dt;
            if (runtime.blendElapsed >= runtime.blendDuration) {
                // The destination keeps the time it gained while blending, so its motion continues
                // without a jump. Its own transitions are first tested in the next Advance.
                runtime.current = runtime.next;
                runtime.time = runtime.nextTime;
                runtime.next = -1;
            }
        } else {
            // The time before this step is needed to detect an exit point that was crossed within
            // it.
            TryTransitions(layer, previous);
        }
        ApplyPose(layer);
    }
}

// Sets rotations only, and bones without a channel are left alone. Since Advance poses layers in
// order, a higher layer overwrites bones it shares with a lower one.
void Animator::ApplyPose(int layer) {
    const LayerRuntime& runtime = layers_[std::size_t(layer)];
    if (runtime.current < 0) return;
    const AnimatorState& current = StateOf(layer, runtime.current);
    for (const auto& channel : current.pose) {
        Transform* bone = GetBoneTransform(channel.bone);
        if (bone && !channel.keys.empty())
            bone->SetLocalRotation(Sample(channel, PoseTime(current, runtime.time)));
    }
    if (runtime.next < 0) return;
    const AnimatorState& next = StateOf(layer, runtime.next);
    // A blend 0.1 seconds into 0.4 has weight 0.25. The mix starts from the rotation on the bone,
    // so the current state's pose must be written first; a bone that only the next state animates
    // starts from whatever rotation it holds.
    const float w =
        runtime.blendDuration > 0 ? std::min(runtime.blendElapsed / runtime.blendDuration, 1.f) : 1.f;
    for (const auto& channel : next.pose) {
        Transform* bone = GetBoneTransform(channel.bone);
        if (bone && !channel.keys.empty())
            bone->SetLocalRotation(
                glm::slerp(bone->localRotation(), Sample(channel, PoseTime(next, runtime.nextTime)), w));
    }
}

// ---------------------------------------------------------------- bones and IK

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    return bone < HumanBodyBones::Count ? bones_[std::size_t(bone)].Get() : nullptr;
}

void Animator::SetBoneTransform(HumanBodyBones bone, Transform* transform) {
    if (bone < HumanBodyBones::Count) bones_[std::size_t(bone)] = Handle<Transform>(transform);
}

void Animator::RunIKPass() {
    if (!controller_) return;
    const auto& components = gameObject().components();
    // The count is read again each round, and SetController changes it together with the
    // controller, so a callback that removes the controller ends the loop before the lookup below.
    for (int layer = 0; layer < layerCount(); ++layer) {
        if (!controller_->layers[std::size_t(layer)].ikPass) continue;
        // A callback may add components: walk by index.
        for (std::size_t i = 0; i < components.size(); ++i) {
            // Refers to the component itself rather than its slot in the list, so the handlers
            // below can still use it if the callback made the list grow.
            Component& component = *components[i];
            if (!component.isActiveAndEnabled()) continue;
            // Catching per component lets the remaining components and layers still get their call
            // when one throws.
            try {
                component.OnAnimatorIK(layer);
            } catch (const std::exception& e) {
                Log::Exception(e.what(), fmt::format("{}.OnAnimatorIK on '{}'", component.TypeName(),
                                                     gameObject().name));
            } catch (...) {
                Log::Exception("unknown exception", fmt::format("{}.OnAnimatorIK", component.TypeName()));
            }
        }
    }
}

}  // namespace engine
