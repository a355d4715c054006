/*
 * Turns lifecycle calls into text so that tests can compare their order. Each override of the
 * component hands its own name to Note, which adds it to the log behind the label, as in
 * "A.Start". Recorders sharing one log are told apart by label.
 */
#pragma once
// A component that writes every lifecycle call it receives into a shared log.

#include <string>
#include <vector>

#include "platform/scene/world.h"

namespace engine::testing {

struct CallLog {
    std::vector<std::string> calls;
    void Add(const std::string& who, const char* what) { calls.push_back(who + "." + what); }
};

class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    Recorder(CallLog& callLog, std::string name) : log(&callLog), label(std::move(name)) {}
    // Not owned: the log must outlive this component. Null makes Note do nothing.
    CallLog* log = nullptr;
    std::string label;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        if (log) log->Add(label, what);
    }
};

}  // namespace engine::testing
