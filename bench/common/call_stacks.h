#pragma once
// Where a bench's frames allocate: the call stacks of heap calls, gathered
// from inside the heap hook without allocating (fixed tables of return
// addresses), and printed by name at the end (link the program with -rdynamic).
// The GL driver's threads allocate too, so a table takes its entries under a
// spin lock.

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace bench {

struct CallStack {
    static constexpr int kDepth = 32;
    void* frames[kDepth];
    int depth;
    long count;
};

/// Distinct call stacks and how many heap calls each made; the first kStacks only.
struct CallStackTable {
    static constexpr int kStacks = 64;
    CallStack stacks[kStacks];
    int used = 0;

    void Add(void* const* frames, int depth, long count) {
        depth = std::min(depth, CallStack::kDepth);
        while (lock_.test_and_set(std::memory_order_acquire)) {
        }
        AddLocked(frames, depth, count);
        lock_.clear(std::memory_order_release);
    }
    void AddAll(const CallStackTable& other) {
        for (int i = 0; i < other.used; ++i)
            Add(other.stacks[i].frames, other.stacks[i].depth, other.stacks[i].count);
    }
    /// Each stack's count and its innermost `shownDepth` frames by name.
    void Print(int shownDepth) const {
        for (int i = 0; i < used; ++i) {
            std::printf("-- stack %d (%ld calls)\n", i + 1, stacks[i].count);
            std::fflush(stdout);
            backtrace_symbols_fd(stacks[i].frames, std::min(stacks[i].depth, shownDepth), 1);
        }
    }

private:
    void AddLocked(void* const* frames, int depth, long count) {
        for (int i = 0; i < used; ++i)
            if (stacks[i].depth == depth &&
                std::memcmp(stacks[i].frames, frames, sizeof(void*) * std::size_t(depth)) == 0) {
                stacks[i].count += count;
                return;
            }
        if (used == kStacks) return;
        std::memcpy(stacks[used].frames, frames, sizeof(void*) * std::size_t(depth));
        stacks[used].depth = depth;
        stacks[used].count = count;
        ++used;
    }

    std::atomic_flag lock_ = ATOMIC_FLAG_INIT;
};

}  // namespace bench
