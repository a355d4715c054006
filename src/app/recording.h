#pragma once
// `bladeroute play --record FILE`: writes a replay of the run. The header is
// written when the recording is made, before the session exists, so the save
// snapshot holds the save as the run found it; once attached, the recording
// keeps the input of every frame that changed it, a checkpoint of the game
// state every 60th frame and at every level's end, and the end record when
// the run finishes.

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/play_session.h"
#include "platform/replay/input_recorder.h"
#include "platform/replay/replay_writer.h"
#include "platform/replay/state_snapshot.h"

namespace app {

/// Frames between two periodic checkpoints.
inline constexpr long kCheckpointFrames = 60;

class Recording final : public FrameWatcher {
public:
    /// Opens `path` and writes the header from `settings` and `save` as they are now. Null,
    /// with the reason logged, when the file cannot be written or the save cannot be listed.
    static std::unique_ptr<Recording> Begin(const std::string& path, const SessionSettings& settings,
                                            const engine::PreferenceStore& save);
    ~Recording() override;

    /// Records `session` from its next frame on; it must outlive the recording.
    void Attach(PlaySession& session);
    void LevelEnded(const LevelResult& level) override;
    /// Writes the end record; false, with the reason logged, when the file could not be written.
    bool Finish();

    void AfterStep() override;

private:
    Recording(std::string path, const engine::PreferenceStore& save, const engine::ReplayHeader& header);
    void Checkpoint();
    long Frame() const;

    std::string path_;
    const engine::PreferenceStore& save_;
    std::ofstream file_;
    engine::ReplayWriter writer_;
    PlaySession* session_ = nullptr;
    std::unique_ptr<engine::InputRecorder> input_;
    engine::StateSnapshot state_;
    long lastCheckpoint_ = -1;
};

}  // namespace app
