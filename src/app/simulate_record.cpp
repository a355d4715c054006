/*
 * Converts run records to JSON and back field by field. Writer and reader spell the same keys
 * separately, so a key added or renamed in one must change in the other. Reading is strict about
 * what it needs: a missing key or a value of the wrong type throws instead of leaving a default,
 * while extra keys are ignored.
 */
#include "app/simulate_record.h"

#include <cmath>
#include <stdexcept>

namespace app {

const char* RunStatusName(RunStatus status) {
    switch (status) {
        case RunStatus::Played:
            return "played";
        case RunStatus::Crashed:
            return "crashed";
        case RunStatus::Hung:
            return "hung";
    }
    // Reached only by a value outside the three enumerators.
    return "crashed";
}

namespace {

// Searches by the names RunStatusName gives, so each spelling is kept in one place. A new status
// must be added to this list too, or records that carry it can be written but not read; an unknown
// name throws std::invalid_argument.
RunStatus StatusNamed(const std::string& name) {
    for (RunStatus status : {RunStatus::Played, RunStatus::Crashed, RunStatus::Hung})
        if (name == RunStatusName(status)) return status;
    throw std::invalid_argument("unknown run status '" + name + "'");
}

nlohmann::json ToJson(const LevelRecord& level) {
    return {{"uiLevel", level.uiLevel},
            {"scene", level.scene},
            {"outcome", level.outcome},
            {"seconds", level.seconds},
            {"enemiesDefeated", level.enemiesDefeated},
            {"damage", level.damage},
            {"revives", level.revives},
            {"upgradesAtStart", level.upgradesAtStart},
            {"earned", level.earned},
            {"balance", level.balance}};
}

LevelRecord LevelFromJson(const nlohmann::json& json) {
    LevelRecord level;
    json.at("uiLevel").get_to(level.uiLevel);
    json.at("scene").get_to(level.scene);
    json.at("outcome").get_to(level.outcome);
    json.at("seconds").get_to(level.seconds);
    json.at("enemiesDefeated").get_to(level.enemiesDefeated);
    json.at("damage").get_to(level.damage);
    json.at("revives").get_to(level.revives);
    json.at("upgradesAtStart").get_to(level.upgradesAtStart);
    json.at("earned").get_to(level.earned);
    json.at("balance").get_to(level.balance);
    return level;
}

}  // namespace

nlohmann::json ToJson(const RunRecord& run) {
    // Starting from an explicit array makes a run without levels write [] rather than null.
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelRecord& level : run.levels) levels.push_back(ToJson(level));
    // The skill is rounded again after widening to double, because a float 0.3 widens to about
    // 0.3000000119 and would be written with those digits.
    return {{"run", run.plan.index},
            {"seed", run.plan.seed},
            {"skill", std::round(double(run.plan.skill) * 1000) / 1000},
            {"band", run.plan.band},
            {"status", RunStatusName(run.status)},
            {"detail", run.detail},
            {"logErrors", run.logErrors},
            {"firstError", run.firstError},
            {"levels", std::move(levels)}};
}

RunRecord RunFromJson(const nlohmann::json& json) {
    RunRecord run;
    json.at("run").get_to(run.plan.index);
    json.at("seed").get_to(run.plan.seed);
    // Narrowing the three-decimal number yields the same float RunSkill made, so a run read back
    // can be replayed with its exact skill.
    json.at("skill").get_to(run.plan.skill);
    json.at("band").get_to(run.plan.band);
    run.status = StatusNamed(json.at("status").get<std::string>());
    json.at("detail").get_to(run.detail);
    json.at("logErrors").get_to(run.logErrors);
    json.at("firstError").get_to(run.firstError);
    // Appending keeps the levels in the order they were played.
    for (const nlohmann::json& level : json.at("levels")) run.levels.push_back(LevelFromJson(level));
    return run;
}

}  // namespace app
