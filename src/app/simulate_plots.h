#pragma once
// The study's two pictures as SVG text, drawn by hand (a few lines, polygons
// and labels open in any browser): the win rate of each level scene per
// skill band, and the coin balance over a run's levels.

#include <string>

#include "app/simulate_summary.h"

namespace app {

/// Win rate (0-100%) by level scene in play order, one line per skill band.
std::string WinRatePlot(const StudyResults& study);
/// Coins held after each level of a run: the median as a line over the 10-90% band.
std::string BalancePlot(const StudyResults& study);

}  // namespace app
