/*
 * Writes a replay file by watching a session: Begin opens the file, Attach hooks into the frames,
 * Finish closes the record. Periodic checks and level ends share one checkpoint routine, which
 * remembers the last frame it wrote.
 */
#include "app/recording.h"

#include <fmt/core.h>

#include "app/game_content.h"
#include "app/game_state.h"
#include "app/replay_settings.h"
#include "platform/content/content_files.h"
#include "platform/log/log.h"
#include "platform/replay/content_fingerprint.h"
#include "platform/replay/save_snapshot.h"

namespace app {

std::unique_ptr<Recording> Recording::Begin(const std::string& path, const SessionSettings& settings,
                                            const engine::PreferenceStore& save) {
    // Taken before the file is opened, because opening truncates: a save that cannot list its keys
    // leaves an existing replay untouched.
    std::optional<std::vector<engine::SavedValue>> snapshot = engine::TakeSaveSnapshot(save);
    if (!snapshot) {
        engine::Log::Error(fmt::format("play: cannot record to '{}': the save cannot list its keys", path));
        return nullptr;
    }
    engine::ReplayHeader header;
    header.programVersion = BR_PROGRAM_VERSION;
    header.seed = settings.seed;
    header.settings = PlaySettingsOf(settings);
    header.content = engine::FingerprintContent(
        engine::FolderContentFiles(settings.content.empty() ? DefaultContentRoot() : settings.content));
    header.save = std::move(*snapshot);
    std::unique_ptr<Recording> recording(new Recording(path, save, header));
    if (!recording->file_) {
        engine::Log::Error(fmt::format("play: cannot write the replay '{}'", path));
        return nullptr;
    }
    return recording;
}

// Members are initialised in the order they are declared, so file_ opens the stored path and is
// ready before writer_ receives it.
Recording::Recording(std::string path, const engine::PreferenceStore& save,
                     const engine::ReplayHeader& header)
    : path_(std::move(path)),
      save_(save),
      file_(path_, std::ios::binary | std::ios::trunc),
      writer_(file_, header) {}

Recording::~Recording() {
    // The session holds a bare pointer to this watcher. After Finish session_ is null and there is
    // nothing left to undo.
    if (session_) session_->RemoveFrameWatcher(this);
}

void Recording::Attach(PlaySession& session) {
    session_ = &session;
    input_ = std::make_unique<engine::InputRecorder>(session.world(), writer_);
    session.AddFrameWatcher(this);
}

long Recording::Frame() const { return long(session_->world().time().frameCount()); }

void Recording::Checkpoint() {
    if (Frame() == lastCheckpoint_) return;  // a level that ends on a 60th frame is checked once
    lastCheckpoint_ = Frame();
    TakeGameState(*session_, save_, state_);
    writer_.Checkpoint(Frame(), state_);
}

void Recording::AfterStep() {
    if (Frame() % kCheckpointFrames == 0) Checkpoint();
}

void Recording::LevelEnded(const LevelResult& level) {
    Checkpoint();
    writer_.Level({Frame(), level.uiLevel, level.scene, OutcomeName(level.outcome)});
}

bool Recording::Finish() {
    // The input recorder works through writer_, so it goes before the end record is written.
    input_.reset();
    if (session_) session_->RemoveFrameWatcher(this);
    // A recording that was never attached ends with 0 frames.
    const bool written = writer_.Finish(session_ ? Frame() : 0);
    session_ = nullptr;
    // Closing flushes what is still buffered, so a write that fails only now shows in the stream
    // test below.
    file_.close();
    if (!written || !file_) {
        engine::Log::Error(fmt::format("play: could not write the replay '{}'", path_));
        return false;
    }
    return true;
}

}  // namespace app
