#pragma once
// A first-in first-out queue on one growing buffer: once it has held N items,
// pushing and popping up to N never allocates again.

#include <algorithm>
#include <cstddef>
#include <vector>
#include "platform/scene/check.h"

namespace game {

template <class T>
class RingQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    std::size_t capacity() const { return items_.size(); }

    /// Makes room for `capacity` items now, so that many can be queued without allocating.
    void Reserve(std::size_t capacity) {
        if (capacity > items_.size()) Grow(capacity);
    }
    /// Appends at the back; doubles the buffer when full.
    void Push(T item) {
        if (count_ == items_.size()) Grow(std::max<std::size_t>(kMinCapacity, items_.size() * 2));
        items_[(head_ + count_) % items_.size()] = std::move(item);
        ++count_;
    }
    /// Takes the oldest item out.
    T Pop() {
        BR_CHECK(count_ > 0 && "popped an empty queue");
        T item = std::move(items_[head_]);
        items_[head_] = T{};
        head_ = (head_ + 1) % items_.size();
        --count_;
        return item;
    }
    /// The item `index` places behind the oldest.
    const T& operator[](std::size_t index) const { return items_[(head_ + index) % items_.size()]; }

    template <class U>
    bool Contains(const U& value) const {
        for (std::size_t i = 0; i < count_; ++i)
            if ((*this)[i] == value) return true;
        return false;
    }
    void Clear() {
        for (std::size_t i = 0; i < count_; ++i) items_[(head_ + i) % items_.size()] = T{};
        head_ = count_ = 0;
    }

private:
    static constexpr std::size_t kMinCapacity = 8;

    void Grow(std::size_t capacity) {
        std::vector<T> grown(capacity);
        for (std::size_t i = 0; i < count_; ++i) grown[i] = std::move(items_[(head_ + i) % items_.size()]);
        items_ = std::move(grown);
        head_ = 0;
    }

    std::vector<T> items_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace game
