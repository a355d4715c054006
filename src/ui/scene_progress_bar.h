#pragma once
// A bar addressed scene-wide by its type `T`: every bar type has its own
// static channels, so a component can initialise or move "the level bar"
// without holding it. The bars listen only while they are active.

#include "platform/scene/event.h"
#include "ui/progress_bar_data.h"

namespace game {

/// The broadcast channels of bar type `T`; they live as long as the program.
template <class T>
struct SceneProgressChannels {
    static inline engine::Event<InitialData<T>> InitializeProgress;       ///< re-arms the active bars
    static inline engine::Event<UpdateData<T>> UpdateProgress;            ///< moves the active bars
    static inline engine::Event<OnFinishProgress<T>> OnProgressFinished;  ///< a bar of type `T` completed
};

template <class T>
class SceneProgressBar {
public:
    virtual ~SceneProgressBar() = default;

    /// The marker handed to the finish listeners.
    virtual OnFinishProgress<T> FinishProgress() const = 0;
    /// Re-arms the bar over the given range and starting value.
    virtual void Initialize(InitialData<T> data) = 0;
    /// Moves the bar to the given value.
    virtual void UpdateCurrentProgress(UpdateData<T> data) = 0;
};

}  // namespace game
