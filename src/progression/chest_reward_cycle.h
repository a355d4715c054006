#pragma once
// The rewarded chests pay from the chest reward table in a cycle; the save
// keeps which row comes next ("NextRewardedChestRewardIndex"), so the cycle
// goes on across levels and runs.

#include "progression/progression_data.h"

namespace game {

struct ChestRewardCycle {
    /// The row the next chest pays, and the cycle moved on past it. A stored index at or past
    /// the table's end (the table was shortened) starts over at row 0. Null for an empty table.
    static const ChestRewardProgressionStep* TakeNext(const ProgressionData& tables);
};

}  // namespace game
