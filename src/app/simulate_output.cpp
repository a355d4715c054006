/*
 * Turns the results of a study into JSON, CSV and SVG files and a printed table, and reads the
 * JSON back. WriteStudy builds each file's text in memory and passes it to WriteFile. ReadStudy
 * takes only the settings and runs from the JSON; the summary and balance parts are derived from
 * the runs and are computed afresh at each output. Problems in the JSON travel as exceptions up to
 * ReadStudy, which turns them into a message.
 */
#include "app/simulate_output.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/simulate_plots.h"

namespace app {
namespace {

// Quotes a field only when it holds a comma, a quote or a line feed, and doubles the quotes
// inside: a,"b" becomes "a,""b""". Anything else passes unchanged.
std::string Csv(const std::string& field) {
    if (field.find_first_of(",\"\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The inner braces take the number of decimals from the second argument: 0.12345 gives 0.123, and
// with one digit 0.1.
std::string Fixed(double value, int digits = 3) { return fmt::format("{:.{}f}", value, digits); }
// A negative time means there is none to show, and leaves the CSV cell empty rather than giving a
// number that would spoil an average.
std::string Seconds(double value) { return value < 0 ? std::string() : Fixed(value); }
// Six decimals hide the noise of a float widened to double: 0.2f, which widens to about
// 0.200000003, is stored as 0.2.
double Rounded(double value) { return std::round(value * 1e6) / 1e6; }
/// Null for the -1 that stands for "no level was won".
nlohmann::json OptionalSeconds(double value) {
    // A default-constructed json value is null.
    return value < 0 ? nlohmann::json() : nlohmann::json(Rounded(value));
}

// The band count comes from BandCount, not straight from the settings, so each output that names a
// band here labels it alike.
std::string BandOf(const StudySettings& settings, int band) {
    return BandName(settings.skill, BandCount(settings), band);
}

// The values below must keep the order of the header's columns; nothing but the position ties the
// two together. Rates are fractions here, while the printed table shows percentages.
std::string SummaryCsv(const StudyResults& study) {
    std::string csv =
        "scene,band,runs,plays,won,lost,timeouts,win_rate,loss_rate,median_seconds,p90_seconds,"
        "damage_per_play,coins_earned_per_play,revives_per_play,upgrades_at_start\n";
    for (const SceneBandRow& row : SummarizeScenes(study))
        csv += fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}\n", Csv(row.scene),
                           BandOf(study.settings, row.band), row.runs, row.plays, row.won, row.lost,
                           row.timeouts, Fixed(row.winRate), Fixed(row.lossRate), Seconds(row.medianSeconds),
                           Seconds(row.p90Seconds), Fixed(row.damage), Fixed(row.earned), Fixed(row.revives),
                           Fixed(row.upgradesAtStart));
    return csv;
}

std::string BalanceCsv(const StudyResults& study) {
    std::string csv = "level,runs,p10,median,p90\n";
    // Balances are rounded to one decimal here, while the JSON keeps up to six.
    for (const BalancePoint& point : SummarizeBalance(study))
        csv += fmt::format("{},{},{},{},{}\n", point.level, point.runs, Fixed(point.p10, 1),
                           Fixed(point.median, 1), Fixed(point.p90, 1));
    return csv;
}

// Writes one row per level a run played, so a run that ended before its first level has no row
// here and shows up only in runs.csv.
std::string LevelsCsv(const StudyResults& study) {
    std::string csv =
        "run,seed,skill,band,level,ui_level,scene,outcome,seconds,enemies_defeated,damage,revives,"
        "upgrades_at_start,coins_earned,balance\n";
    for (const RunRecord& run : study.runs)
        for (std::size_t i = 0; i < run.levels.size(); ++i) {
            // The level column is the position in the run counted from 1; ui_level is the number
            // the record itself carries, and the two need not agree.
            const LevelRecord& level = run.levels[i];
            csv += fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}\n", run.plan.index,
                               run.plan.seed, Fixed(run.plan.skill), BandOf(study.settings, run.plan.band),
                               i + 1, level.uiLevel, Csv(level.scene), level.outcome, Fixed(level.seconds),
                               level.enemiesDefeated, level.damage, level.revives, level.upgradesAtStart,
                               level.earned, level.balance);
        }
    return csv;
}

std::string RunsCsv(const StudyResults& study) {
    std::string csv =
        "run,seed,skill,band,status,detail,levels_played,final_balance,log_errors,first_error,replay\n";
    // A run without levels gets a final balance of 0, since back() on an empty vector is
    // undefined. The free texts and the command go through Csv because they may hold commas or
    // quotes, as the command does.
    for (const RunRecord& run : study.runs)
        csv += fmt::format("{},{},{},{},{},{},{},{},{},{},{}\n", run.plan.index, run.plan.seed,
                           Fixed(run.plan.skill), BandOf(study.settings, run.plan.band),
                           RunStatusName(run.status), Csv(run.detail), run.levels.size(),
                           run.levels.empty() ? 0 : run.levels.back().balance, run.logErrors,
                           Csv(run.firstError), Csv(ReplayCommand(study.settings, run)));
    return csv;
}

nlohmann::json SettingsJson(const StudySettings& settings) {
    // Made an array explicitly, so that a study without play settings stores an empty list and not
    // null, and the order of the settings is kept.
    nlohmann::json play = nlohmann::json::array();
    for (const engine::ReplaySetting& setting : settings.playSettings)
        play.push_back({{"name", setting.name}, {"value", setting.value}});
    // The keys must match those SettingsFromJson asks for: it requires every one of them, so a key
    // renamed on one side alone makes the output unreadable.
    return {{"runs", settings.runs},
            {"levels", settings.levels},
            {"skillMin", Rounded(settings.skill.min)},
            {"skillMax", Rounded(settings.skill.max)},
            {"bands", settings.bands},
            {"seed", settings.seed},
            {"levelTimeLimit", settings.levelTimeLimit},
            {"playSettings", std::move(play)},
            {"content", settings.content},
            {"shard", ShardName(settings.shard)}};
}

// A missing key makes at() throw and a value of the wrong type makes the conversion throw, so
// settings are never returned half filled. Call it only where exceptions are caught.
StudySettings SettingsFromJson(const nlohmann::json& json) {
    StudySettings settings;
    json.at("runs").get_to(settings.runs);
    json.at("levels").get_to(settings.levels);
    json.at("skillMin").get_to(settings.skill.min);
    json.at("skillMax").get_to(settings.skill.max);
    json.at("bands").get_to(settings.bands);
    json.at("seed").get_to(settings.seed);
    json.at("levelTimeLimit").get_to(settings.levelTimeLimit);
    for (const nlohmann::json& play : json.at("playSettings"))
        settings.playSettings.push_back(
            {play.at("name").get<std::string>(), play.at("value").get<std::string>()});
    json.at("content").get_to(settings.content);
    const std::string shard = json.at("shard").get<std::string>();
    // sscanf must fill both numbers, and the index must lie in 1..N: "3/2" is refused. The merge
    // counts on this when it loops over the shards up to the count.
    if (std::sscanf(shard.c_str(), "%d/%d", &settings.shard.index, &settings.shard.count) != 2 ||
        settings.shard.count < 1 || settings.shard.index < 1 || settings.shard.index > settings.shard.count)
        throw std::invalid_argument("shard is not K/N: '" + shard + "'");
    return settings;
}

// Repeats the summary and balance tables next to the raw runs for other readers of the file.
// Absent times become null, where the CSV has an empty cell.
nlohmann::json StudyJson(const StudyResults& study) {
    nlohmann::json summary = nlohmann::json::array();
    for (const SceneBandRow& row : SummarizeScenes(study))
        summary.push_back(nlohmann::json{{"scene", row.scene},
                                         {"band", BandOf(study.settings, row.band)},
                                         {"runs", row.runs},
                                         {"plays", row.plays},
                                         {"won", row.won},
                                         {"lost", row.lost},
                                         {"timeouts", row.timeouts},
                                         {"winRate", Rounded(row.winRate)},
                                         {"lossRate", Rounded(row.lossRate)},
                                         {"medianSeconds", OptionalSeconds(row.medianSeconds)},
                                         {"p90Seconds", OptionalSeconds(row.p90Seconds)},
                                         {"damagePerPlay", Rounded(row.damage)},
                                         {"coinsEarnedPerPlay", Rounded(row.earned)},
                                         {"revivesPerPlay", Rounded(row.revives)},
                                         {"upgradesAtStart", Rounded(row.upgradesAtStart)}});
    nlohmann::json balance = nlohmann::json::array();
    for (const BalancePoint& point : SummarizeBalance(study))
        balance.push_back({{"level", point.level},
                           {"runs", point.runs},
                           {"p10", Rounded(point.p10)},
                           {"median", Rounded(point.median)},
                           {"p90", Rounded(point.p90)}});
    nlohmann::json runs = nlohmann::json::array();
    // ToJson must stay the counterpart of RunFromJson, with which ReadStudy reads these entries
    // back.
    for (const RunRecord& run : study.runs) runs.push_back(ToJson(run));
    return {{"settings", SettingsJson(study.settings)},
            {"summary", std::move(summary)},
            {"balance", std::move(balance)},
            {"runs", std::move(runs)}};
}

// The stream is closed before it is tested, because buffered text may reach the disk only then and
// a full disk would otherwise go unnoticed. A file that did not open fails the same test, as
// writing to it does nothing.
bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (file) return true;
    error = fmt::format("{} could not be written", path.string());
    return false;
}

}  // namespace

// The same K/N form goes into the JSON and is parsed again by SettingsFromJson, so both must
// change together.
std::string ShardName(const Shard& shard) { return fmt::format("{}/{}", shard.index, shard.count); }

// Seed and skill come from the run, the limits from the study. The mktemp part is left for the
// shell to expand, so each use of the command starts with a save in a new folder.
std::string ReplayCommand(const StudySettings& settings, const RunRecord& run) {
    std::string command = fmt::format(
        "bladeroute play --save \"$(mktemp -d)/save.db\" --seed {} --skill {} --levels {} --time-limit {}",
        run.plan.seed, Fixed(run.plan.skill), settings.levels, settings.levelTimeLimit);
    // A setting's name doubles as its flag: shop with the value greedy adds " --shop greedy". A
    // play setting therefore needs a flag of the same name.
    for (const engine::ReplaySetting& setting : settings.playSettings)
        command += fmt::format(" --{} {}", setting.name, setting.value);
    return command;
}

bool WriteStudy(const StudyResults& study, const std::string& folder, std::string& error) {
    const std::filesystem::path root(folder);
    std::error_code made;
    std::filesystem::create_directories(root, made);
    // A folder that already exists is no error, so a second study replaces the files of the first.
    if (made) {
        error = fmt::format("the output folder {} could not be made: {}", folder, made.message());
        return false;
    }
    // The chain stops at the first file that fails, so `error` names that one and later files are
    // not written. Files written before it stay in place.
    return WriteFile(root / kStudyFile, StudyJson(study).dump(1) + "\n", error) &&
           WriteFile(root / "summary.csv", SummaryCsv(study), error) &&
           WriteFile(root / "balance.csv", BalanceCsv(study), error) &&
           WriteFile(root / "levels.csv", LevelsCsv(study), error) &&
           WriteFile(root / "runs.csv", RunsCsv(study), error) &&
           WriteFile(root / "win_rate.svg", WinRatePlot(study), error) &&
           WriteFile(root / "balance.svg", BalancePlot(study), error);
}

// After a false result `study` may already hold new settings and some of the runs, so use it only
// when this returns true.
bool ReadStudy(const std::string& folder, StudyResults& study, std::string& error) {
    const std::filesystem::path path = std::filesystem::path(folder) / kStudyFile;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = fmt::format("{}: cannot be read (is {} the output of bladeroute simulate?)", path.string(),
                            folder);
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string where;  // the JSON pointer of the part being read, for the message
    try {
        const nlohmann::json json = nlohmann::json::parse(text.str());
        where = "/settings";
        study.settings = SettingsFromJson(json.at("settings"));
        // Drops runs the caller's object may still hold, which would otherwise be mixed with those
        // of this file.
        study.runs.clear();
        where = "/runs";
        const nlohmann::json& runs = json.at("runs");
        for (std::size_t i = 0; i < runs.size(); ++i) {
            where = fmt::format("/runs/{}", i);
            study.runs.push_back(RunFromJson(runs[i]));
        }
    } catch (const std::exception& problem) {
        // `where` is empty while the text is being parsed, so a syntax error is reported with the
        // path alone; trouble in the fourth run is reported at /runs/3.
        error = fmt::format("{}: {}{}", path.string(), where.empty() ? "" : where + ": ", problem.what());
        return false;
    }
    return true;
}

// Column widths must match between header and rows. The rates take 5 places plus the percent sign
// to fill the header's 6: a win rate of 0.625 prints as " 62.5%". A dash stands for a time that
// does not exist.
void PrintSummaryTable(const StudyResults& study, std::FILE* out) {
    fmt::print(out, "{:<12} {:<11} {:>5} {:>5} {:>6} {:>6} {:>4} {:>7} {:>7} {:>6} {:>7} {:>7} {:>8}\n",
               "scene", "skill", "runs", "plays", "won", "lost", "t/o", "med s", "p90 s", "damage", "earned",
               "revives", "upgrades");
    for (const SceneBandRow& row : SummarizeScenes(study))
        fmt::print(out,
                   "{:<12} {:<11} {:>5} {:>5} {:>5.1f}% {:>5.1f}% {:>4} {:>7} {:>7} {:>6.2f} {:>7.1f} "
                   "{:>7.2f} {:>8.2f}\n",
                   row.scene, BandOf(study.settings, row.band), row.runs, row.plays, row.winRate * 100,
                   row.lossRate * 100, row.timeouts,
                   row.medianSeconds < 0 ? "-" : Fixed(row.medianSeconds, 1),
                   row.p90Seconds < 0 ? "-" : Fixed(row.p90Seconds, 1), row.damage, row.earned, row.revives,
                   row.upgradesAtStart);
    // Hands the table on at once, so it does not sit in the buffer while later messages go to
    // stderr.
    std::fflush(out);
}

}  // namespace app
