#pragma once
// A list whose first N items live inside it, the rest in a heap vector: a
// snapshot kept in a routine's (pooled) frame, such as the pieces of a body
// being released, touches no heap unless it outgrows N.

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>
#include "platform/scene/check.h"

namespace game {

template <class T, std::size_t N>
class InlineVector {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    void push_back(T item) {
        if (size_ < N)
            inline_[size_] = std::move(item);
        else
            spill_.push_back(std::move(item));
        ++size_;
    }
    /// Replaces the contents with `items`.
    template <class Range>
    void assign(const Range& items) {
        clear();
        for (const auto& item : items) push_back(T(item));
    }
    void clear() {
        for (std::size_t i = 0; i < size_ && i < N; ++i) inline_[i] = T{};
        spill_.clear();
        size_ = 0;
    }

    T& operator[](std::size_t index) {
        BR_DEBUG_CHECK(index < size_);
        return index < N ? inline_[index] : spill_[index - N];
    }
    const T& operator[](std::size_t index) const {
        BR_DEBUG_CHECK(index < size_);
        return index < N ? inline_[index] : spill_[index - N];
    }

    /// Walks the items in order (the list must not change meanwhile).
    template <class List, class Item>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Iterator() = default;
        Iterator(List& list, std::size_t index) : list_(&list), index_(index) {}
        Item& operator*() const { return (*list_)[index_]; }
        Item* operator->() const { return &(*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

    private:
        List* list_ = nullptr;
        std::size_t index_ = 0;
    };
    Iterator<InlineVector, T> begin() { return {*this, 0}; }
    Iterator<InlineVector, T> end() { return {*this, size_}; }
    Iterator<const InlineVector, const T> begin() const { return {*this, 0}; }
    Iterator<const InlineVector, const T> end() const { return {*this, size_}; }

private:
    std::array<T, N> inline_{};
    std::vector<T> spill_;
    std::size_t size_ = 0;
};

}  // namespace game
