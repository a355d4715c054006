#pragma once
// Takes the preference store's turn at the end of every frame: whatever the
// frame changed reaches the save in one transaction, so a crash loses at most
// the frame that was running.

#include "platform/prefs/preference_store.h"
#include "platform/scene/world_system.h"

namespace engine {

class PreferenceWriteBack final : public WorldSystem {
public:
    /// `store` must outlive the world this system is added to.
    explicit PreferenceWriteBack(PreferenceStore& store) : store_(store) {}

    void EndOfFrame() override { store_.Commit(); }
    /// A scene change is a quiet moment: fold the write-ahead log into the save.
    void SceneUnloading(Scene&) override { store_.Checkpoint(); }

private:
    PreferenceStore& store_;
};

}  // namespace engine
