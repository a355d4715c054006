/*
 * Describes the animator's data to the content registry and checks each controller as a whole. The
 * registration goes from the inside out: enums, then parameters, conditions and transitions, then
 * poses, states, layers and finally the controller that holds them. The check hangs on the
 * controller because names are resolved across its parts: conditions refer to the controller's
 * parameters, and transitions to states of their own layer. Errors are gathered in the report with
 * a path to the entry, and checking goes on after each one, so a single pass shows them all.
 */
#include "platform/animation/animation_content.h"

#include <fmt/format.h>

#include <set>

#include "platform/animation/animator.h"

namespace engine {

namespace {

/// Checks one transition list of `layer`: destinations and parameters must exist.
void CheckTransitions(const std::vector<AnimatorTransition>& transitions, const std::string& at,
                      const AnimatorLayer& layer, const std::set<std::string>& parameters,
                      CheckReport& report) {
    // Serves both the transitions of a state and the any-state list of a layer; `at` is the path
    // of the list, to which the position is added, as in layers/0/states/2/transitions/1.
    for (std::size_t t = 0; t < transitions.size(); ++t) {
        const AnimatorTransition& transition = transitions[t];
        const std::string here = fmt::format("{}/{}", at, t);
        bool found = false;
        // Scans the layer's full list instead of the caller's set of names, which at this point
        // holds just the states visited so far. A transition from state 0 to state 3 would look
        // broken against that set. States of other layers do not count as destinations.
        for (const AnimatorState& state : layer.states) found = found || state.name == transition.destination;
        if (!found)
            report.Error(here + "/destination",
                         fmt::format("layer '{}' has no state '{}'", layer.name, transition.destination));
        // A transition with no conditions passes, and each unknown parameter gets its own error,
        // even when the same name is repeated.
        for (std::size_t c = 0; c < transition.conditions.size(); ++c)
            if (!parameters.contains(transition.conditions[c].parameter))
                report.Error(
                    fmt::format("{}/conditions/{}/parameter", here, c),
                    fmt::format("the controller has no parameter '{}'", transition.conditions[c].parameter));
        // Zero is allowed; only values below it are reported.
        if (transition.duration < 0) report.Error(here + "/duration", "a blend cannot take negative time");
    }
}

// A controller that names a missing state or parameter would only warn at
// run time, once per animator; content reports it where it is written.
void CheckController(const AnimatorController& controller, CheckReport& report) {
    // Filled completely before the layers are visited, because conditions in any layer look their
    // parameters up here.
    std::set<std::string> parameters;
    // insert().second is false when the name is already in the set, so the error lands on the
    // later entry: for the names A, B, A it is at parameters/2/name.
    for (std::size_t p = 0; p < controller.parameters.size(); ++p)
        if (!parameters.insert(controller.parameters[p].name).second)
            report.Error(fmt::format("parameters/{}/name", p),
                         fmt::format("parameter '{}' is declared twice", controller.parameters[p].name));
    for (std::size_t l = 0; l < controller.layers.size(); ++l) {
        const AnimatorLayer& layer = controller.layers[l];
        const std::string at = fmt::format("layers/{}", l);
        // A new set for each layer: state names must be unique within a layer, but two layers may
        // use the same name.
        std::set<std::string> states;
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            const AnimatorState& state = layer.states[s];
            const std::string here = fmt::format("{}/states/{}", at, s);
            // A repeated state is reported and still checked further, so its length and
            // transitions are covered as well.
            if (!states.insert(state.name).second)
                report.Error(here + "/name",
                             fmt::format("layer '{}' has two states '{}'", layer.name, state.name));
            // Zero is refused along with negative lengths, unlike a transition's duration, where
            // zero is valid.
            if (state.length <= 0)
                report.Error(here + "/length",
                             fmt::format("expected seconds above 0, found {}", state.length));
            CheckTransitions(state.transitions, here + "/transitions", layer, parameters, report);
        }
        // Has to follow the state loop, when the set is complete. An empty default is accepted and
        // simply not looked up; any other name must be a state of this layer.
        if (!layer.defaultState.empty() && !states.contains(layer.defaultState))
            report.Error(at + "/defaultState",
                         fmt::format("layer '{}' has no state '{}'", layer.name, layer.defaultState));
        // These belong to the layer and not to one state, so their path has no states part:
        // layers/1/anyStateTransitions/0.
        CheckTransitions(layer.anyStateTransitions, at + "/anyStateTransitions", layer, parameters, report);
    }
}

}  // namespace

// The quoted names are the ones content uses and need not match the C++ names, so renaming a
// member does not call for a new string, while changing a string affects the content written with
// it.
void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.AddEnum<AnimatorParameterType>("AnimatorParameterType",
                                            {{"Float", AnimatorParameterType::Float},
                                             {"Int", AnimatorParameterType::Int},
                                             {"Bool", AnimatorParameterType::Bool},
                                             {"Trigger", AnimatorParameterType::Trigger}});
    using Mode = AnimatorCondition::Mode;
    // The enum is nested in AnimatorCondition, so its registered name carries the owner's name to
    // stay distinct from other modes.
    registry.AddEnum<Mode>("AnimatorConditionMode", {{"If", Mode::If},
                                                     {"IfNot", Mode::IfNot},
                                                     {"Greater", Mode::Greater},
                                                     {"Less", Mode::Less},
                                                     {"Equals", Mode::Equals},
                                                     {"NotEqual", Mode::NotEqual}});
    using Bone = HumanBodyBones;
    registry.AddEnum<Bone>("HumanBodyBones", {{"Hips", Bone::Hips},
                                              {"Spine", Bone::Spine},
                                              {"Chest", Bone::Chest},
                                              {"UpperChest", Bone::UpperChest},
                                              {"Neck", Bone::Neck},
                                              {"Head", Bone::Head},
                                              {"LeftShoulder", Bone::LeftShoulder},
                                              {"LeftUpperArm", Bone::LeftUpperArm},
                                              {"LeftLowerArm", Bone::LeftLowerArm},
                                              {"LeftHand", Bone::LeftHand},
                                              {"RightShoulder", Bone::RightShoulder},
                                              {"RightUpperArm", Bone::RightUpperArm},
                                              {"RightLowerArm", Bone::RightLowerArm},
                                              {"RightHand", Bone::RightHand},
                                              {"LeftUpperLeg", Bone::LeftUpperLeg},
                                              {"LeftLowerLeg", Bone::LeftLowerLeg},
                                              {"LeftFoot", Bone::LeftFoot},
                                              {"RightUpperLeg", Bone::RightUpperLeg},
                                              {"RightLowerLeg", Bone::RightLowerLeg},
                                              {"RightFoot", Bone::RightFoot}});

    // Defaults come in two fields, one float and one bool; there is no separate field for an Int
    // or a Trigger.
    registry.AddRecord<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
    registry.AddRecord<AnimatorCondition>("AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
    // `conditions` holds the record registered just above. Destination, parameters and duration
    // are examined later by CheckTransitions, as a transition alone does not know its layer.
    registry.AddRecord<AnimatorTransition>("AnimatorTransition")
        .Field("destination", &AnimatorTransition::destination)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration)
        .Field("fixedDuration", &AnimatorTransition::fixedDuration)
        .Field("offset", &AnimatorTransition::offset);
    // Key is nested in PoseChannel and is registered first, since the channel's `keys` field is a
    // list of them.
    registry.AddRecord<PoseChannel::Key>("PoseKey")
        .Field("time", &PoseChannel::Key::time)
        .Field("rotation", &PoseChannel::Key::rotation);
    registry.AddRecord<PoseChannel>("PoseChannel")
        .Field("bone", &PoseChannel::bone)
        .Field("keys", &PoseChannel::keys);
    // No check is attached here: whether a name is unique or a transition leads anywhere can be
    // told only from the layer around the state.
    registry.AddRecord<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("length", &AnimatorState::length)
        .Field("loop", &AnimatorState::loop)
        .Field("speed", &AnimatorState::speed)
        .Field("transitions", &AnimatorState::transitions)
        .Field("pose", &AnimatorState::pose);
    registry.AddRecord<AnimatorLayer>("AnimatorLayer")
        .Field("name", &AnimatorLayer::name)
        .Field("states", &AnimatorLayer::states)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("anyStateTransitions", &AnimatorLayer::anyStateTransitions)
        .Field("ikPass", &AnimatorLayer::ikPass);
    // CheckController runs on the assembled controller, when parameters and layers can be compared
    // with each other.
    registry.AddRecord<AnimatorController>("AnimatorController")
        .Field("name", &AnimatorController::name)
        .Field("parameters", &AnimatorController::parameters)
        .Field("layers", &AnimatorController::layers)
        .Check(CheckController);

    // The controller is set through the animator: a new one resets the parameters and layers it plays.
    registry.AddRecord<HumanoidBoneBinding>("HumanoidBone")
        .Field("bone", &HumanoidBoneBinding::bone)
        .Field("transform", &HumanoidBoneBinding::transform);
    // `speed` and `humanoidBones` are written straight into the members, while the controller goes
    // through a function call. It arrives as a shared pointer to const, so several animators can
    // hold the same controller and none can alter it through that pointer.
    registry.AddComponent<Animator>("Animator")
        .Field("speed", &Animator::speed)
        .Field("humanoidBones", &Animator::humanoidBones)
        .Setter<std::shared_ptr<const AnimatorController>>(
            "controller", [](Animator& animator, std::shared_ptr<const AnimatorController> controller,
                             ReadContext&) { animator.SetController(std::move(controller)); });
}

}  // namespace engine
