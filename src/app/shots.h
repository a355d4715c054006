#pragma once
// Pictures of a headless run (`bladeroute play --shots DIR`): the run is drawn
// offscreen (no display needed) and every `every` seconds of the run (real
// time of the frame clock, which a headless run advances 1/60 s a frame) a numbered PNG
// is written ("shot-00001.png", ...), plus one as each level ends
// ("level-003-won.png"). Without it `play` never starts video or audio.

#include <memory>
#include <string>

#include "app/game_view.h"
#include "app/play_session.h"

namespace app {

class ShotRecorder final : public FrameWatcher {
public:
    /// Opens an offscreen view of the session's world and makes `folder`; null with the reason printed.
    static std::unique_ptr<ShotRecorder> Start(PlaySession& session, const std::string& folder, double every);
    ~ShotRecorder() override;

    /// Writes the picture of a level's end.
    void LevelEnded(const LevelResult& level) override;
    void AfterStep() override;
    /// Pictures written so far.
    int written() const { return written_; }

private:
    ShotRecorder(PlaySession& session, std::string folder, double every)
        : session_(session), folder_(std::move(folder)), every_(every) {}
    void Write(const std::string& name);

    PlaySession& session_;
    std::string folder_;
    double every_;
    double nextAt_ = 0;  // unscaled seconds of the frame clock
    int numbered_ = 0;
    int written_ = 0;
    bool failed_ = false;  // a write failed: said once, tried no more
    std::unique_ptr<GameView> view_;
};

}  // namespace app
