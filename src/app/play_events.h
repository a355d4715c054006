#pragma once
// What a run bought and was given between and during the levels, event by
// event, for `bladeroute play` to print: each upgrade with its price, each
// chest's coins, each key and treasure chest picked up. The session feeds it
// from the hub and the screens of each level; other grants (a daily reward,
// a skin, a crafted sword) go in through `Add` the same way.
//
// It also tallies every change of the balance, so a run can show that its
// balance is what it earned less what it paid.

#include <string>
#include <vector>

#include "platform/scene/event.h"
#include "platform/scene/world.h"

namespace app {

/// One purchase or grant.
struct PlayEvent {
    std::string kind;  ///< "upgrade", "chest", "key", "treasure", ...
    std::string what;  ///< what was bought or given, for people
    int price = 0;     ///< coins paid (0: a grant)
    int coins = 0;     ///< coins given (a chest's, or a treasure chest's towards the level reward)
    int balance = 0;   ///< the balance right after it
    int level = 0;     ///< the UI level on screen
};

class PlayEvents {
public:
    /// Adds `event` to the run's list.
    void Add(PlayEvent event);
    /// The events added since the last call, oldest first.
    std::vector<PlayEvent> TakeNew();
    /// Every event of the run, oldest first.
    const std::vector<PlayEvent>& All() const { return events_; }

    /// Listens to the hub and the shop screens of the level now on screen (and no longer to the
    /// last one's); call when a level begins.
    void Watch(engine::World& world);
    /// Stops listening (before the world goes).
    void StopWatching();

    /// Coins the balance gained, in all, since the first `Watch`.
    long Earned() const { return earned_; }
    /// Coins the balance lost, in all, since the first `Watch`.
    long Spent() const { return spent_; }
    /// Coins paid in the events, in all.
    long Paid() const;

private:
    void CountBalance();
    void AddNow(std::string kind, std::string what, int price, int coins);

    engine::World* world_ = nullptr;
    std::vector<PlayEvent> events_;
    std::size_t taken_ = 0;
    bool counting_ = false;
    int balance_ = 0;
    int lastChange_ = 0;  // the last change of the balance, coins
    std::int64_t lastChangeFrame_ = -1;
    long earned_ = 0, spent_ = 0;
    std::vector<engine::Subscription> watching_;
};

}  // namespace app
