#pragma once
// What an animator plays: its parameters and its layers of states and
// transitions. Built from content or from code; shared read-only by every
// animator that uses it.

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/humanoid_bones.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;  ///< also the default of an Int parameter
    bool defaultBool = false;
};

/// A test on one parameter; a transition fires when all of its conditions hold.
struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;  ///< If / IfNot test a bool or a trigger
    float threshold = 0;   ///< for Greater, Less, Equals, NotEqual
};

struct AnimatorTransition {
    std::string destination;  ///< state name on the same layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  ///< normalised time of the source state at which it may fire
    float duration = 0;  ///< blend time: seconds if fixedDuration, else source lengths
    bool fixedDuration = true;
    float offset = 0;  ///< normalised time the destination starts at
};

/// One bone's local rotation over a state's normalised time (keys in rising time).
struct PoseChannel {
    struct Key {
        float time = 0;  ///< normalised, 0 to 1
        glm::quat rotation{1, 0, 0, 0};
    };
    HumanBodyBones bone = HumanBodyBones::Hips;
    std::vector<Key> keys;
};

struct AnimatorState {
    std::string name;
    float length = 1;   ///< seconds of one pass of the clip at speed 1
    bool loop = false;  ///< a looping state wraps its pose; its normalised time keeps counting
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
    std::vector<PoseChannel> pose;  ///< optional: drives humanoid bones for the window
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::vector<AnimatorState> states;
    std::string defaultState;                             ///< empty: the first state
    std::vector<AnimatorTransition> anyStateTransitions;  ///< tested before the current state's own
    bool ikPass = true;  ///< components on the animator's object get OnAnimatorIK for this layer
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
};

}  // namespace engine
