#pragma once
// The analytics SDK as the game sees it: design events and progression
// events. Sending never fails from the game's point of view.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

/// "start", "complete", "fail".
std::string_view ProgressionStatusName(ProgressionStatus status);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    /// Once at start-up, before the first event.
    virtual void Initialize() = 0;
    /// One design event with a one-part identifier ("12_Level4SceneStarted").
    virtual void DesignEvent(std::string_view eventId) = 0;
    /// A progression event with one or two level names (an empty name is sent as empty).
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view level1,
                                  std::optional<std::string_view> level2 = std::nullopt) = 0;
    /// Start of a frame: the real time later events are stamped with.
    virtual void Update(double realTimeSeconds) = 0;
};

/// The social SDK the game only initialises.
class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    virtual void Initialize() = 0;
};

/// The embedded social SDK: initialising does nothing.
class NullSocialSdk final : public SocialSdk {
public:
    void Initialize() override {}
};

}  // namespace engine
