#pragma once
// Multicast callbacks with scoped subscriptions.
//
// Handlers run in subscription order. A handler added while the event is being
// raised waits for the next raise; one removed while raising is skipped from then
// on. A removed (or cleared) handler's captures are released at once, or, if it
// is running, as soon as it returns. Raising copies nothing and allocates
// nothing once the handlers are in.
// Subscribing allocates nothing either while the event has at most
// `kHandlersReserved` handlers and each keeps its captures within the
// handler's capacity: the subscriptions a component makes in Start, mid-level,
// touch no heap.
// An exception thrown by a handler stops the handlers behind it for that raise
// and travels on to the engine boundary, where it is logged.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/inline_function.h"

namespace engine {

namespace detail {
/// The part of an event a subscription needs to end itself.
class EventCoreBase {
public:
    virtual ~EventCoreBase() = default;
    virtual void Remove(std::uint32_t id) = 0;
};
}  // namespace detail

/// Ends its handler when destroyed or reset. Owned by the subscriber, so a
/// handler never outlives the object that captured itself in it.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCoreBase> core, std::uint32_t id)
        : core_(std::move(core)), id_(id) {}
    Subscription(Subscription&& other) noexcept : core_(std::move(other.core_)), id_(other.id_) {
        other.core_.reset();
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core_ = std::move(other.core_);
            id_ = other.id_;
            other.core_.reset();
        }
        return *this;
    }
    /// A copied component starts without its original's subscriptions.
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    /// Removes the handler now; safe when the event is already gone.
    void Reset() {
        if (auto core = core_.lock()) core->Remove(id_);
        core_.reset();
    }
    /// True while the handler is subscribed and its event alive.
    bool Active() const { return !core_.expired(); }

private:
    std::weak_ptr<detail::EventCoreBase> core_;
    std::uint32_t id_ = 0;
};

/// A multicast callback with a fixed payload.
template <class... Args>
class Event {
public:
    using Handler = InlineFunction<void(Args...)>;
    static constexpr std::size_t kHandlersReserved = 4;  ///< handlers held before the list grows

    Event() : core_(std::make_shared<Core>()) {}
    /// A copied component starts with no handlers on its own events.
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) = delete;

    /// Subscribes `handler`; it stays until the returned subscription ends.
    [[nodiscard]] Subscription Add(Handler handler) {
        const std::uint32_t id = AddForever(std::move(handler));
        return Subscription(core_, id);
    }
    /// Subscribes `handler` for the event's whole life (default handlers, the
    /// event owner's own wiring). Returns its id for `Remove`.
    std::uint32_t AddForever(Handler handler) {
        const std::uint32_t id = ++core_->nextId;
        auto& target = core_->raising > 0 ? core_->pending : core_->entries;
        target.push_back(Entry{id, true, 0, std::move(handler)});
        return id;
    }
    /// Ends one handler; its captures are released at once unless it is running.
    void Remove(std::uint32_t id) { core_->Remove(id); }
    /// Makes room for `count` handlers now (a hub that many subscribe to reserves
    /// at load); not during a raise, whose handlers must not move under it.
    void Reserve(std::size_t count) {
        if (core_->raising == 0) core_->entries.reserve(count);
    }
    /// Removes every handler (a button's "remove all listeners") and releases
    /// their captures at once; a handler that is running now (the one that
    /// clears, during a raise) is released as soon as it returns.
    void Clear() { core_->ReleaseAll(); }

    /// Calls every handler subscribed before this raise began, in order.
    void Raise(Args... args) const { core_->RaiseUpTo(core_->nextId, args...); }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    /// Number of live handlers.
    std::size_t Count() const {
        std::size_t live = 0;
        for (const auto& entry : core_->entries) live += entry.alive ? 1 : 0;
        for (const auto& entry : core_->pending) live += entry.alive ? 1 : 0;
        return live;
    }
    bool Empty() const { return Count() == 0; }

    /// Stands for the handlers subscribed so far; see `RaiseSubscribedBy`.
    using Mark = std::uint32_t;
    Mark MarkNow() const { return core_->nextId; }
    /// Calls, in order, the handlers subscribed by `mark` that are still
    /// subscribed: a delayed raise "with the handlers held at the press" never
    /// reaches a handler added later, nor one whose subscriber is gone.
    void RaiseSubscribedBy(Mark mark, Args... args) const { core_->RaiseUpTo(mark, args...); }

private:
    struct Entry {
        std::uint32_t id;
        bool alive;
        std::uint8_t running;  // raises now inside this handler (a handler may raise its own event)
        Handler handler;
    };
    struct Core final : detail::EventCoreBase {
        Core() { entries.reserve(kHandlersReserved); }
        std::vector<Entry> entries;
        std::vector<Entry> pending;  // added during a raise
        std::uint32_t nextId = 0;
        int raising = 0;  // raises (and releases) under way: the lists keep their places meanwhile
        bool dirty = false;

        // Handlers are called by index and never moved while `raising` is
        // above zero; releasing one may run destructors of its captures that
        // end other subscriptions of this event, so releases count as a walk too.
        struct Walk {
            Core& core;
            explicit Walk(Core& c) : core(c) { ++core.raising; }
            ~Walk() {
                if (--core.raising == 0 && (core.dirty || !core.pending.empty())) core.Compact();
            }
        };
        struct Call {
            Entry& entry;
            explicit Call(Entry& e) : entry(e) { ++entry.running; }
            ~Call() {
                if (--entry.running == 0 && !entry.alive) Drop(entry);
            }
        };

        void RaiseUpTo(std::uint32_t mark, Args&... args) {
            Walk walk(*this);
            const std::size_t count = entries.size();
            for (std::size_t i = 0; i < count && entries[i].id <= mark; ++i) {
                if (!entries[i].alive) continue;
                Call call(entries[i]);
                entries[i].handler(args...);
            }
        }
        void Remove(std::uint32_t id) override {
            Walk walk(*this);
            for (auto& entry : entries)
                if (entry.id == id) Release(entry);
            for (auto& entry : pending)
                if (entry.id == id) Release(entry);
        }
        void ReleaseAll() {
            Walk walk(*this);
            for (auto& entry : entries) Release(entry);
            for (auto& entry : pending) Release(entry);
        }
        void Release(Entry& entry) {
            if (!entry.alive) return;
            entry.alive = false;
            dirty = true;
            if (entry.running == 0) Drop(entry);  // a running handler is never destroyed under itself
        }
        static void Drop(Entry& entry) {
            // Out of the entry first: a capture's destructor may end another subscription here.
            Handler released = std::move(entry.handler);
        }
        // Runs only outside every walk, so no handler is running.
        void Compact() {
            if (dirty) std::erase_if(entries, [](const Entry& entry) { return !entry.alive; });
            dirty = false;
            for (auto& entry : pending)
                if (entry.alive) entries.push_back(std::move(entry));
            pending.clear();
        }
    };

    std::shared_ptr<Core> core_;
};

}  // namespace engine
