#pragma once
// The names of the analytics catalogue: the design events of a level's
// states and of the end screen's buttons, and the suffixes of the counters
// and at-least-once flags stored for them. A scene's events and keys start
// with its tag, "<UI level>_<scene name>" ("12_Level4").

#include <string_view>

namespace game {

struct StateEvents {
    static constexpr std::string_view Started = "SceneStarted";
    static constexpr std::string_view Passed = "ScenePassed";
    static constexpr std::string_view Failed = "SceneFailed";
};

struct StatePrefs {
    static constexpr std::string_view PassedByFirstAttempt =
        "ScenePassedByFirstAttempt";  ///< an event, not a key
    static constexpr std::string_view PassedAtLeastOnce =
        "PassedAtLeastOnce";  ///< after tag + state: 1 once it happened
    static constexpr std::string_view StartedCount = "SceneStartedCount";
    static constexpr std::string_view PassedCount = "ScenePassedCount";
    static constexpr std::string_view FailedCount = "SceneFailedCount";
};

struct ButtonEvents {
    static constexpr std::string_view NextClicked = "NextClicked";
    static constexpr std::string_view RestartClickedAfterFailed = "RestartClickedAfterFailed";
    static constexpr std::string_view RestartClickedAfterPassed = "RestartClickedAfterPassed";
};

/// Keys of their own, without a scene tag: counted over every scene.
struct ButtonPrefs {
    static constexpr std::string_view NextClickedCount = "NextClickedCount";
    static constexpr std::string_view RestartClickedAfterFailedCount = "RestartClickedAfterFailedCount";
    static constexpr std::string_view RestartClickedAfterPassedCount = "RestartClickedAfterPassedCount";
};

}  // namespace game
