#pragma once
// The files a balance study leaves in its output folder, and the table it
// prints. Everything is derived from the study's settings and run records
// alone, in run order, so a study split into shards and merged again writes
// the very same bytes as one played at once.
//
//   simulation.json  the settings, the summaries and every run with its levels (merge reads it)
//   summary.csv      per level scene and skill band (SceneBandRow)
//   balance.csv      the coin balance after each level of a run: runs, p10, median, p90
//   levels.csv       one line per level played, with the balance after it
//   runs.csv         one line per run: status, levels played, final balance, how to replay it
//   win_rate.svg, balance.svg   the plots (simulate_plots.h)

#include <cstdio>
#include <string>

#include "app/simulate_summary.h"

namespace app {

/// The output folder's JSON file, which `ReadStudy` reads back.
inline constexpr const char* kStudyFile = "simulation.json";

/// Writes every file into `folder` (created when missing). False, with `error`, when one cannot be written.
bool WriteStudy(const StudyResults& study, const std::string& folder, std::string& error);
/// Reads the study `folder` holds. False, with `error` naming the file and what is wrong.
bool ReadStudy(const std::string& folder, StudyResults& study, std::string& error);
/// The summary as a compact table for a terminal.
void PrintSummaryTable(const StudyResults& study, std::FILE* out);
/// "bladeroute play --save ... --seed S --skill X --levels L ...": plays `run` again on its own
/// (from the same content, which the caller names with --content when it is not the default).
std::string ReplayCommand(const StudySettings& settings, const RunRecord& run);
/// "K/N".
std::string ShardName(const Shard& shard);

}  // namespace app
