#pragma once
// One of the shared update lists: non-owning, in registration order, walked
// by index while it may change under the walk.

#include <cstddef>
#include <utility>
#include <vector>

namespace game {

class MonoCached;

class UpdateList {
public:
    /// Reserves `capacity` entries so appends during level start do not grow the list.
    explicit UpdateList(std::size_t capacity) { entries_.reserve(capacity); }
    UpdateList(const UpdateList&) = delete;
    UpdateList& operator=(const UpdateList&) = delete;

    /// Appends `component` at the end; a walk in progress reaches it in this pass.
    void Add(MonoCached& component) { entries_.push_back(&component); }
    /// Removes the first occurrence of `component`, if any; a walk in progress
    /// neither calls it again nor skips the entry that moves into its place.
    void Remove(const MonoCached& component);

    /// Calls `call(entry)` for index 0 upward while the index is below the
    /// current length, read again before every step.
    template <class Call>
    void Walk(Call&& call) {
        const std::ptrdiff_t outer = cursor_;
        const bool outerWalking = std::exchange(walking_, true);
        for (cursor_ = 0; std::size_t(cursor_) < entries_.size(); ++cursor_) call(*entries_[cursor_]);
        cursor_ = outer;
        walking_ = outerWalking;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::size_t capacity() const { return entries_.capacity(); }
    MonoCached* operator[](std::size_t index) const { return entries_[index]; }
    /// How many times `component` is listed (0 or 1 while the engine drives activation).
    int Count(const MonoCached& component) const;

private:
    std::vector<MonoCached*> entries_;
    std::ptrdiff_t cursor_ = 0;  // index of the entry being called, while walking
    bool walking_ = false;
};

}  // namespace game
