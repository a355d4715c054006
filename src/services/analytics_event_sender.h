#pragma once
// Reports a level's progress to analytics: one design event per start, loss
// and win (and one for a level won at its first attempt), one per press of
// next or restart, and a progression start/complete pair per waypoint.
// Counters and at-least-once flags go to the save under the scene's tag,
// "<UI level>_<scene name>", fixed when the component becomes active.
//
// The events of a running level (a waypoint reached, the start) touch no
// heap: the keys and event names are written into room made on activation.

#include <string>
#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace game {

class ControlPoint;

class AnalyticsEventSender : public engine::Component {
    ENGINE_COMPONENT(AnalyticsEventSender)
public:
    static constexpr std::string_view kPointLevelFormat =
        "ControlPointN{0}";  ///< a waypoint's progression level

    std::string CurrentSceneName;  ///< the scene tag, "12_Level4"
    bool isPassedScene = false;    ///< the level was won in this scene
    bool isFailedScene = false;    ///< the level was lost in this scene

    AnalyticsEventSender() = default;
    /// A template copy starts with no tag and clear flags.
    AnalyticsEventSender(const AnalyticsEventSender& other);

    /// Fixes the scene tag, makes room for its keys and subscribes to the hub.
    void OnEnable() override;
    /// Ends the hub subscriptions.
    void OnDisable() override;

    /// The tag followed by `value`.
    std::string CurrentScene(std::string_view value) const;
    /// Counter tag + `countName` +1, design event tag + `stateName`, then the state's flag.
    void SendSceneStateData(std::string_view stateName, std::string_view countName);
    /// Stores 1 under tag + `stateName` + "PassedAtLeastOnce".
    void SetStatePassedInThisScene(std::string_view stateName);
    /// True when tag + `stateName` + "PassedAtLeastOnce" holds 1.
    bool IsStatePassedInThisScene(std::string_view stateName);
    /// Neither lost nor won before under this tag.
    bool IsScenePassedByFirstAttempt();
    /// Design event tag + "ScenePassedByFirstAttempt".
    void SendScenePassedByFirstAttempt();
    /// "NextClickedCount" +1, design event "NextClicked".
    void SendNextClicked();
    /// "RestartClickedAfterFailedCount" +1, design event "RestartClickedAfterFailed".
    void SendRestartClickedAfterFailed();
    /// "RestartClickedAfterPassedCount" +1, design event "RestartClickedAfterPassed".
    void SendRestartClickedAfterPassed();

    // Hub handlers.
    void OnStartGame();
    void OnLoseLevel();
    void OnWinLevel();
    void OnLoadNextScene();
    void OnRestartScene();
    /// Progression start: (tag, "ControlPointN<index>").
    void SendPlayerStartedControlPoint(ControlPoint& point);
    /// Progression complete: the same two levels.
    void SendPlayerPassedControlPoint(ControlPoint& point);

private:
    /// `into` = tag + `first` + `second`, in the buffer's own room.
    const std::string& Tagged(std::string& into, std::string_view first, std::string_view second = {}) const;
    void ReserveKeys();
    void CountUp(std::string_view key);
    void DesignEvent(std::string_view eventId);
    void SendButton(std::string_view eventId, std::string_view countKey);
    void SendPoint(bool started, ControlPoint& point);

    std::string key_, flag_, event_;  // scratch texts, reserved on activation
    engine::Subscription onStartGame_, onLoseLevel_, onWinLevel_, onLoadNextScene_, onRestartScene_,
        onPointStarted_, onPointPassed_;
};

}  // namespace game
