#pragma once
// Plays an animator controller on a character: parameters by identifier,
// states per layer with their timing, cross-fades, humanoid bones and IK goals.
//
// Animators advance once a frame by the frame's game time (a time scale of 0
// holds them), after the per-frame calls and routines; then every component on
// the animator's object gets OnAnimatorIK for each layer with an IK pass. A
// disabled animator keeps its state and pose where they were.

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/animation/animator_hash.h"
#include "platform/animation/humanoid_bones.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace engine {

/// One humanoid bone of a character: which bone, and the transform that is it.
struct HumanoidBoneBinding {
    HumanBodyBones bone = HumanBodyBones::Hips;
    Handle<Transform> transform;
};

/// Where a layer stands: the state it plays and how far into it.
struct AnimatorStateInfo {
    int shortNameHash = 0;     ///< AnimatorHash of the state name
    int fullPathHash = 0;      ///< AnimatorHash of "Layer.State"
    float normalizedTime = 0;  ///< passes of the clip: 0.5 halfway through the first, 1.5 in the second
    float length = 0;          ///< seconds of one pass at speed 1
    float speed = 1;
    bool loop = false;
    /// True when the state is named `name` (short name or "Layer.State").
    bool IsName(std::string_view name) const {
        const int hash = AnimatorHash(name);
        return hash == shortNameHash || hash == fullPathHash;
    }
};

class Animator : public Component {
    ENGINE_COMPONENT(Animator)
public:
    /// Sentinel for Play: keep the time when the state already plays, else start at 0.
    static constexpr float kKeepTime = -1e30f;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    /// Replaces the controller; parameters take their defaults, layers their default states.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    /// Same as AnimatorHash; here so callers read `Animator::StringToHash("Attack")`.
    static constexpr int StringToHash(std::string_view name) { return AnimatorHash(name); }

    // Parameters. Unknown identifiers log a warning once per animator and change nothing.
    void SetFloat(int id, float value);
    void SetInteger(int id, int value);
    void SetBool(int id, bool value);
    /// Sets a trigger; it stays set until a transition that tests it fires.
    void SetTrigger(int id);
    void ResetTrigger(int id);
    float GetFloat(int id) const;
    int GetInteger(int id) const;
    bool GetBool(int id) const;  ///< also reads whether a trigger is still pending
    bool HasParameter(int id) const;
    void SetFloat(std::string_view name, float value) { SetFloat(AnimatorHash(name), value); }
    void SetInteger(std::string_view name, int value) { SetInteger(AnimatorHash(name), value); }
    void SetBool(std::string_view name, bool value) { SetBool(AnimatorHash(name), value); }
    void SetTrigger(std::string_view name) { SetTrigger(AnimatorHash(name)); }

    // States. `stateHash` is a short name or a "Layer.State" path hash; layer -1
    // means the first layer that has the state. Unknown states log a warning.
    /// Switches at once to the state at `normalizedTime` (kKeepTime: see above).
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime) {
        Play(AnimatorHash(state), layer, normalizedTime);
    }
    /// Blends into the state over `normalizedDuration` lengths of the current state; 0 switches at once.
    void CrossFade(int stateHash, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0);
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0) {
        CrossFade(AnimatorHash(state), normalizedDuration, layer, normalizedTimeOffset);
    }
    /// Blends into the state over `seconds`; 0 switches at once. The offset is in seconds too.
    void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float fixedTimeOffset = 0);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float fixedTimeOffset = 0) {
        CrossFadeInFixedTime(AnimatorHash(state), seconds, layer, fixedTimeOffset);
    }

    int layerCount() const { return int(layers_.size()); }
    /// The state a layer plays (the source state while a blend runs); empty info for a bad layer.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The state a blend goes to; empty info when no blend runs.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    /// Playback rate of every layer (1 = normal).
    float speed = 1;

    // Humanoid bones: set by the character's template, read by ragdolls and slicing.
    /// The bones as the character's template lists them; taken into the bone
    /// table when the animator wakes (`SetBoneTransform` changes one later).
    std::vector<HumanoidBoneBinding> humanoidBones;
    /// The transform of a bone, or null when the character has none (or it was destroyed).
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    void SetBoneTransform(HumanBodyBones bone, Transform* transform);

    // IK goals: set from OnAnimatorIK, read by the pose solver of the window build.
    void SetLookAtWeight(float weight) { lookAtWeight_ = glm::clamp(weight, 0.f, 1.f); }
    void SetLookAtPosition(glm::vec3 position) { lookAtPosition_ = position; }
    float lookAtWeight() const { return lookAtWeight_; }
    glm::vec3 lookAtPosition() const { return lookAtPosition_; }
    void SetIKPosition(AvatarIKGoal goal, glm::vec3 position) { Goal(goal).position = position; }
    void SetIKRotation(AvatarIKGoal goal, glm::quat rotation) { Goal(goal).rotation = rotation; }
    void SetIKPositionWeight(AvatarIKGoal goal, float weight) {
        Goal(goal).positionWeight = glm::clamp(weight, 0.f, 1.f);
    }
    void SetIKRotationWeight(AvatarIKGoal goal, float weight) {
        Goal(goal).rotationWeight = glm::clamp(weight, 0.f, 1.f);
    }
    glm::vec3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
    glm::quat GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }

    /// Advances every layer by `dt` seconds of game time (the animation system calls it).
    void Advance(float dt);
    /// Calls OnAnimatorIK on the enabled components of this object, per layer with an IK pass.
    void RunIKPass();

    void Awake() override;

private:
    struct Parameter {
        int hash;
        AnimatorParameterType type;
        float value;  // floats, ints (exact up to 2^24) and bools (0 or 1) alike
    };
    struct LayerRuntime {
        int current = -1;  // state index
        float time = 0;    // normalised time of the current state
        int next = -1;     // blend destination, -1 when none
        float nextTime = 0;
        float blendElapsed = 0;  // seconds
        float blendDuration = 0;
        std::vector<int> shortHashes;  // per state, AnimatorHash of its name
        std::vector<int> fullHashes;   // per state, of "Layer.State"
    };
    struct IKGoalState {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        float positionWeight = 0, rotationWeight = 0;
    };

    Parameter* FindParameter(int hash, AnimatorParameterType expected);
    const Parameter* FindParameter(int hash) const;
    void WarnOnce(int hash, const char* what);
    bool ResolveState(int stateHash, int& layer, int& state) const;
    void StartBlend(int layer, int state, float seconds, float startTime);
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void ConsumeTriggers(const AnimatorTransition& transition);
    bool TryTransitions(int layer, float previousTime);
    void ApplyPose(int layer);
    const AnimatorState& StateOf(int layer, int state) const;
    AnimatorStateInfo InfoOf(int layer, int state, float time) const;
    IKGoalState& Goal(AvatarIKGoal goal) { return ikGoals_[std::size_t(goal)]; }
    const IKGoalState& Goal(AvatarIKGoal goal) const { return ikGoals_[std::size_t(goal)]; }

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Parameter> parameters_;
    std::vector<LayerRuntime> layers_;
    std::vector<int> warned_;  // identifiers already reported as unknown
    std::array<Handle<Transform>, std::size_t(HumanBodyBones::Count)> bones_{};
    std::array<IKGoalState, std::size_t(AvatarIKGoal::Count)> ikGoals_{};
    float lookAtWeight_ = 0;
    glm::vec3 lookAtPosition_{0};
};

}  // namespace engine
