/*
 * Draws the world of a running session offscreen and saves PNG pictures of it. Start makes the
 * folder, opens the view and registers the recorder with the session. Both callbacks then go
 * through Write, which stops trying after its first failure.
 */
#include "app/shots.h"

#include <fmt/core.h>

#include <filesystem>

namespace app {

std::unique_ptr<ShotRecorder> ShotRecorder::Start(PlaySession& session, const std::string& folder,
                                                  double every) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        fmt::print(stderr, "shots: cannot make {}: {}\n", folder, error.message());
        return nullptr;
    }
    engine::WindowSettings settings;
    settings.offscreen = true;
    std::string reason;
    std::unique_ptr<ShotRecorder> recorder(new ShotRecorder(session, folder, every));
    recorder->view_ = GameView::Open(session.world(), settings, reason);
    if (!recorder->view_) {
        fmt::print(stderr, "shots: {}\n", reason);
        return nullptr;
    }
    recorder->nextAt_ = session.world().time().unscaledTime();
    session.AddFrameWatcher(recorder.get());
    return recorder;
}

// The session must outlive the recorder. This also runs when the view did not open and the
// recorder was never added.
ShotRecorder::~ShotRecorder() { session_.RemoveFrameWatcher(this); }

void ShotRecorder::Write(const std::string& name) {
    if (failed_) return;
    std::string error;
    if (!view_->WritePng((std::filesystem::path(folder_) / name).string(), error)) {
        fmt::print(stderr, "shots: {}\n", error);
        failed_ = true;
        return;
    }
    ++written_;
}

void ShotRecorder::AfterStep() {
    // On the run's own clock, so the end screens, which stop game time, are pictured too.
    const double now = session_.world().time().unscaledTime();
    if (every_ <= 0 || now < nextAt_) return;
    nextAt_ += every_;
    // After a long step the missed pictures are skipped: with every 2, nextAt 4 and now 9, 6 is
    // already past, so the next is due at 11.
    if (nextAt_ <= now) nextAt_ = now + every_;
    Write(fmt::format("shot-{:05}.png", ++numbered_));
}

void ShotRecorder::LevelEnded(const LevelResult& level) {
    Write(fmt::format("level-{:03}-{}.png", level.uiLevel, OutcomeName(level.outcome)));
}

}  // namespace app
