/*
 * Turns a study's settings into run plans by arithmetic alone, with no state between calls.
 * PlanShard walks the run indices in order, keeps those InShard deals to its shard and has PlanRun
 * derive seed, skill and band for each. The band is computed from the skill after rounding, so a
 * recorded skill leads back to the same band.
 */
#include "app/simulate_plan.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {

unsigned RunSeed(unsigned studySeed, int index) {
    // splitmix64 over (seed, index): a well-mixed 64-bit value whose low half is the seed.
    std::uint64_t z =
        (std::uint64_t(studySeed) << 32) + std::uint64_t(std::uint32_t(index)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return unsigned(z & 0xFFFFFFFFu);
}

float RunSkill(const SkillRange& range, int index, int runs) {
    // Four runs over 0..1 get the shares 0.125, 0.375, 0.625 and 0.875.
    const double share = (double(index) + 0.5) / double(std::max(runs, 1));
    const double skill = double(range.min) + (double(range.max) - double(range.min)) * share;
    return float(std::round(skill * 1000) / 1000);
}

int SkillBand(const SkillRange& range, int bands, float skill) {
    const double width = double(range.max) - double(range.min);
    if (width <= 0 || bands <= 1) return 0;
    const int band = int(std::floor((double(skill) - double(range.min)) / width * bands));
    // A skill equal to `range.max` lands one past the last band: 1.0 over 0..1 in 4 bands gives 4,
    // clamped to 3.
    return std::clamp(band, 0, bands - 1);
}

int BandCount(const StudySettings& settings) {
    return settings.skill.max > settings.skill.min ? std::max(settings.bands, 1) : 1;
}

std::string BandName(const SkillRange& range, int bands, int band) {
    if (range.max <= range.min || bands <= 1) return fmt::format("{:.2f}-{:.2f}", range.min, range.max);
    const double width = (double(range.max) - double(range.min)) / bands;
    return fmt::format("{:.2f}-{:.2f}", range.min + width * band, range.min + width * (band + 1));
}

RunPlan PlanRun(const StudySettings& settings, int index) {
    RunPlan plan;
    plan.index = index;
    plan.seed = RunSeed(settings.seed, index);
    plan.skill = RunSkill(settings.skill, index, settings.runs);
    plan.band = SkillBand(settings.skill, BandCount(settings), plan.skill);
    return plan;
}

// Run indices start at 0 and shard indices at 1: shard 2 of 3 takes runs 1, 4, 7. A count of 0
// would divide by zero.
bool InShard(const Shard& shard, int index) { return index % shard.count == shard.index - 1; }

std::vector<RunPlan> PlanShard(const StudySettings& settings) {
    std::vector<RunPlan> plans;
    for (int index = 0; index < settings.runs; ++index)
        if (InShard(settings.shard, index)) plans.push_back(PlanRun(settings, index));
    return plans;
}

}  // namespace app
