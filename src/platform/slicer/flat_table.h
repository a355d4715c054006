#pragma once
// Open-addressing hash table for the slicer's per-cut lookups. Clearing is a
// stamp increment, so a table reused across cuts costs nothing to empty and
// allocates only when a cut needs more room than any cut before it.

#include <cstdint>
#include <vector>

namespace engine::detail {

/// `Key` needs ==; `Hash` maps a key to 64 bits.
template <class Key, class Value, class Hash>
class FlatTable {
public:
    /// Forgets every entry and makes room for `expected` entries without growing.
    void Clear(std::size_t expected) {
        std::size_t wanted = 16;
        while (wanted < expected * 2) wanted *= 2;
        if (wanted > slots_.size()) {
            slots_.assign(wanted, Slot{});
            stamp_ = 1;
        } else if (++stamp_ == 0) {
            for (Slot& slot : slots_) slot.stamp = 0;
            stamp_ = 1;
        }
        count_ = 0;
    }

    /// The value stored under `key`; `inserted` tells whether it was just made
    /// (its value is then default and the caller fills it in).
    Value& FindOrInsert(const Key& key, bool& inserted) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash{}(key)&mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.stamp != stamp_) {
                slot = Slot{key, Value{}, stamp_};
                ++count_;
                inserted = true;
                return slot.value;
            }
            if (slot.key == key) {
                inserted = false;
                return slot.value;
            }
        }
    }

private:
    struct Slot {
        Key key{};
        Value value{};
        std::uint32_t stamp = 0;
    };

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.size() < 8 ? 16 : old.size() * 2, Slot{});
        const std::uint32_t oldStamp = stamp_;
        stamp_ = 1;
        count_ = 0;
        bool inserted = false;
        for (const Slot& slot : old)
            if (slot.stamp == oldStamp) FindOrInsert(slot.key, inserted) = slot.value;
    }

    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 1;
    std::size_t count_ = 0;
};

}  // namespace engine::detail
