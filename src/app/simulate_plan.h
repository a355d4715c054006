#pragma once
// What a balance study plays, decided before anything is played: how many
// runs, how long, over which skills, and which seed and skill each run gets.
// Every number here follows from the settings alone, so a run plays the same
// whichever worker, job count or shard it lands on.

#include <string>
#include <vector>

#include "platform/replay/replay_data.h"

namespace app {

/// The skills a study spreads its runs over, both ends included.
struct SkillRange {
    float min = 0;  ///< 0..1
    float max = 1;  ///< 0..1, not below `min`
};

/// One of N slices of a study's runs, for spreading it over machines ("2/3": the second of three).
struct Shard {
    int index = 1;  ///< 1..count
    int count = 1;  ///< slices in all; 1: the whole study
    bool IsWhole() const { return count == 1; }
};

/// Everything that decides a study's results. Two outputs can be merged only when these agree.
struct StudySettings {
    int runs = 100;                                   ///< runs in the whole study (every shard together)
    int levels = 5;                                   ///< levels each run plays from a fresh save
    SkillRange skill;                                 ///< skills spread evenly over the runs
    int bands = 4;                                    ///< skill bands the results are grouped by
    unsigned seed = 1;                                ///< the seed every run's seed is drawn from
    double levelTimeLimit = 120;                      ///< game s after which a level is given up
    std::vector<engine::ReplaySetting> playSettings;  ///< passed to the game as they stand (ads, shop)
    std::string content;  ///< hash of the content files, so shards of other content do not mix
    Shard shard;          ///< the slice this output holds
};

/// One run to play.
struct RunPlan {
    int index = 0;      ///< 0-based over the whole study
    unsigned seed = 0;  ///< seed of every draw of the run
    float skill = 0;    ///< the autoplay player's share of chances taken
    int band = 0;       ///< skill band, 0-based
};

/// Seed of run `index`: a mix of the study's seed and the index, so neighbouring runs share nothing.
unsigned RunSeed(unsigned studySeed, int index);
/// Skill of run `index` of `runs`: the middle of its share of the range, to three decimals
/// (so a replay line gives it exactly).
float RunSkill(const SkillRange& range, int index, int runs);
/// The band of `skill` among `bands` equal parts of `range`; 0 when the range is one point.
int SkillBand(const SkillRange& range, int bands, float skill);
/// Bands the study really has: one when the range is a single skill.
int BandCount(const StudySettings& settings);
/// "0.00-0.25": the skills of `band`.
std::string BandName(const SkillRange& range, int bands, int band);
/// The plan of run `index`.
RunPlan PlanRun(const StudySettings& settings, int index);
/// True when run `index` belongs to `shard`: runs are dealt out in turn, so every shard
/// gets its share of every skill.
bool InShard(const Shard& shard, int index);
/// Every run of the settings' shard, by index.
std::vector<RunPlan> PlanShard(const StudySettings& settings);

}  // namespace app
