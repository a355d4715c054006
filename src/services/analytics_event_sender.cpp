/*
 * Turns hub events into analytics events and stored counters. OnEnable fixes the scene tag and
 * subscribes; a start, loss or win then goes through SendSceneStateData, a button press through
 * SendButton and a waypoint through SendPoint. The flags are kept in the preference store, and a
 * win reads them to tell whether it is the first attempt, so that reading has to come before the
 * win's own flag is written. In a world without services the events are dropped, yet counters and
 * flags are still stored.
 */
#include "services/analytics_event_sender.h"

#include <fmt/format.h>

#include <iterator>

#include "core/observer.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "progression/player_progress.h"
#include "progression/prefs.h"
#include "services/analytics_names.h"
#include "services/control_point_index.h"

namespace game {

namespace {
constexpr std::size_t kTextRoom = 96;  // tag + the longest suffix, with room for long scene names
}  // namespace

// Copies the base part alone: the subscriptions, whose handlers capture the source's `this`, stay
// with the source.
AnalyticsEventSender::AnalyticsEventSender(const AnalyticsEventSender& other) : engine::Component(other) {}

void AnalyticsEventSender::OnEnable() {
    CurrentSceneName = fmt::format("{}_{}", PlayerProgress::CurrentUILevel(), world().activeScene().name());
    // The tag has to be set before this, as both the room and the reserved keys are built from it.
    // The longest suffix, "SceneStarted" plus "PassedAtLeastOnce", takes 29 of the 96 extra
    // characters.
    for (std::string* text : {&key_, &flag_, &event_}) text->reserve(CurrentSceneName.size() + kTextRoom);
    ReserveKeys();
    Observer* hub = Observer::Instance();
    // Without a hub no event arrives by itself, but the tag and buffers are ready for direct calls
    // to the public methods.
    if (!hub) return;
    onStartGame_ = hub->OnStartGame.Add([this] { OnStartGame(); });
    onLoseLevel_ = hub->OnLoseLevel.Add([this] { OnLoseLevel(); });
    onWinLevel_ = hub->OnWinLevel.Add([this] { OnWinLevel(); });
    onLoadNextScene_ = hub->OnLoadNextScene.Add([this] { OnLoadNextScene(); });
    onRestartScene_ = hub->OnRestartScene.Add([this] { OnRestartScene(); });
    onPointStarted_ =
        hub->OnPointStarted.Add([this](ControlPoint& point) { SendPlayerStartedControlPoint(point); });
    onPointPassed_ =
        hub->OnPointPassed.Add([this](ControlPoint& point) { SendPlayerPassedControlPoint(point); });
}

void AnalyticsEventSender::OnDisable() {
    // The handlers hold a bare `this`, so they must not outlast the active component. The next
    // OnEnable subscribes afresh, with a newly read tag.
    for (engine::Subscription* subscription : {&onStartGame_, &onLoseLevel_, &onWinLevel_, &onLoadNextScene_,
                                               &onRestartScene_, &onPointStarted_, &onPointPassed_})
        subscription->Reset();
}

void AnalyticsEventSender::ReserveKeys() {
    // The first write of a key mid-level then allocates nothing.
    engine::PreferenceStore& store = Prefs::Store();
    const auto reserve = [&store](std::string_view key) { store.ReserveKeys({&key, 1}); };
    for (std::string_view count :
         {StatePrefs::StartedCount, StatePrefs::PassedCount, StatePrefs::FailedCount})
        reserve(CurrentScene(count));
    // Same order of parts as Tagged gives the flag keys, for example
    // "12_Level4SceneFailedPassedAtLeastOnce"; if the two differed, the room would go to keys that
    // are never written.
    for (std::string_view state : {StateEvents::Started, StateEvents::Passed, StateEvents::Failed})
        reserve(CurrentScene(state).append(StatePrefs::PassedAtLeastOnce));
    for (std::string_view count : {ButtonPrefs::NextClickedCount, ButtonPrefs::RestartClickedAfterFailedCount,
                                   ButtonPrefs::RestartClickedAfterPassedCount})
        reserve(count);
}

std::string AnalyticsEventSender::CurrentScene(std::string_view value) const {
    std::string text = CurrentSceneName;
    text.append(value);
    return text;
}

// The result refers to `into` itself and holds until the next call with the same buffer. `first`
// and `second` must not view that buffer, because assign overwrites it before they are read.
const std::string& AnalyticsEventSender::Tagged(std::string& into, std::string_view first,
                                                std::string_view second) const {
    into.assign(CurrentSceneName).append(first).append(second);
    return into;
}

void AnalyticsEventSender::CountUp(std::string_view key) {
    engine::PreferenceStore& store = Prefs::Store();
    store.SetInt(key, store.GetInt(key) + 1);
}

void AnalyticsEventSender::DesignEvent(std::string_view eventId) {
    if (auto* services = world().GetSystem<engine::Services>()) services->analytics().DesignEvent(eventId);
}

void AnalyticsEventSender::SendSceneStateData(std::string_view stateName, std::string_view countName) {
    CountUp(Tagged(key_, countName));
    DesignEvent(Tagged(event_, stateName));
    SetStatePassedInThisScene(stateName);
}

void AnalyticsEventSender::SetStatePassedInThisScene(std::string_view stateName) {
    Prefs::Store().SetInt(Tagged(flag_, stateName, StatePrefs::PassedAtLeastOnce), 1);
}

bool AnalyticsEventSender::IsStatePassedInThisScene(std::string_view stateName) {
    return Prefs::Store().GetInt(Tagged(flag_, stateName, StatePrefs::PassedAtLeastOnce)) == 1;
}

// Asks the stored flags, not isFailedScene and isPassedScene, so a loss in an earlier visit counts
// too. The Started flag plays no part: a level begun twice but never lost or won still passes as a
// first attempt.
bool AnalyticsEventSender::IsScenePassedByFirstAttempt() {
    return !IsStatePassedInThisScene(StateEvents::Failed) && !IsStatePassedInThisScene(StateEvents::Passed);
}

void AnalyticsEventSender::SendScenePassedByFirstAttempt() {
    DesignEvent(Tagged(event_, StatePrefs::PassedByFirstAttempt));
}

void AnalyticsEventSender::SendButton(std::string_view eventId, std::string_view countKey) {
    CountUp(countKey);
    DesignEvent(eventId);
}

void AnalyticsEventSender::SendNextClicked() {
    SendButton(ButtonEvents::NextClicked, ButtonPrefs::NextClickedCount);
}

void AnalyticsEventSender::SendRestartClickedAfterFailed() {
    SendButton(ButtonEvents::RestartClickedAfterFailed, ButtonPrefs::RestartClickedAfterFailedCount);
}

void AnalyticsEventSender::SendRestartClickedAfterPassed() {
    SendButton(ButtonEvents::RestartClickedAfterPassed, ButtonPrefs::RestartClickedAfterPassedCount);
}

void AnalyticsEventSender::OnStartGame() {
    SendSceneStateData(StateEvents::Started, StatePrefs::StartedCount);
}

void AnalyticsEventSender::OnLoseLevel() {
    isFailedScene = true;
    SendSceneStateData(StateEvents::Failed, StatePrefs::FailedCount);
}

void AnalyticsEventSender::OnWinLevel() {
    isPassedScene = true;
    // Must run before SendSceneStateData, which sets the Passed flag: in the other order the check
    // would find this very win and the first-attempt event would never be sent.
    if (IsScenePassedByFirstAttempt()) SendScenePassedByFirstAttempt();
    SendSceneStateData(StateEvents::Passed, StatePrefs::PassedCount);
}

void AnalyticsEventSender::OnLoadNextScene() { SendNextClicked(); }

void AnalyticsEventSender::OnRestartScene() {
    // When both hold, both are sent, the failed one first.
    if (isFailedScene) SendRestartClickedAfterFailed();
    if (isPassedScene) SendRestartClickedAfterPassed();
}

void AnalyticsEventSender::SendPlayerStartedControlPoint(ControlPoint& point) { SendPoint(true, point); }

void AnalyticsEventSender::SendPlayerPassedControlPoint(ControlPoint& point) { SendPoint(false, point); }

void AnalyticsEventSender::SendPoint(bool started, ControlPoint& point) {
    auto* services = world().GetSystem<engine::Services>();
    if (!services) return;
    char level[32];
    // The level name is built on the stack: 13 letters of prefix and at most 11 characters of a
    // 32-bit index fit in 32. No terminator is written, so `end` gives the length; index 3 yields
    // "ControlPointN3", 14 characters.
    const auto end = fmt::format_to_n(level, std::size(level), fmt::runtime(kPointLevelFormat),
                                      ControlPointIndex::Of(point))
                         .out;
    services->analytics().ProgressionEvent(
        started ? engine::ProgressionStatus::Start : engine::ProgressionStatus::Complete, CurrentSceneName,
        std::string_view(level, std::size_t(end - level)));
}

}  // namespace game
