#pragma once
// Makes a bar of kind `Bar` (line or stage) scene-wide under the type `T`:
// while active it answers the channels of `T`, and its completion is raised
// on `T`'s finish channel. The game's bars pass themselves as `T`.

#include <string>

#include "core/singleton.h"
#include "platform/scene/event.h"
#include "ui/scene_progress_bar.h"

namespace game {

template <class T, class Bar>
class SceneBar : public Bar, public SceneProgressBar<T> {
public:
    using Channels = SceneProgressChannels<T>;

    OnFinishProgress<T> FinishProgress() const override { return finishProgress_; }
    /// Re-arms the bar over the range and shows it.
    void Initialize(InitialData<T> data) override {
        finishProgress_ = {};
        this->InitializeBar(data.MinValue, data.MaxValue, data.CurrentValue);
    }
    /// Moves the bar to the value.
    void UpdateCurrentProgress(UpdateData<T> data) override { this->UpdateBar(data.CurrentValue); }

    /// Starts answering `T`'s channels; a subclass that extends it calls this first.
    void OnEnable() override {
        (void)BarName();  // made once, while the scene loads, not in a frame of the level
        onInitializeProgress_ =
            Channels::InitializeProgress.Add([this](InitialData<T> data) { Initialize(data); });
        onUpdateProgress_ =
            Channels::UpdateProgress.Add([this](UpdateData<T> data) { UpdateCurrentProgress(data); });
    }
    /// Stops answering them; a subclass that extends it calls this too.
    void OnDisable() override {
        onInitializeProgress_.Reset();
        onUpdateProgress_.Reset();
    }

protected:
    std::string_view BarName() const override {
        static const std::string name = detail::ShortTypeName(typeid(T));
        return name;
    }
    void NotifyFinished() override {
        if (!Channels::OnProgressFinished.Empty()) Channels::OnProgressFinished.Raise(finishProgress_);
    }

private:
    OnFinishProgress<T> finishProgress_;
    engine::Subscription onInitializeProgress_, onUpdateProgress_;
};

}  // namespace game
