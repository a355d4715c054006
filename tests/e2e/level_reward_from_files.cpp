/*
 * Adds up a scene's reward in two passes over each object: Expand merges it with its templates
 * into one JSON tree, then Walk goes down that tree and sums kill rewards, chests and the enemy
 * count. A PlayerProgress met on the way leads ReadBonus to the bonus table. Totals and the
 * problem text gather in one result_ that Read never clears, so each call of ReadLevelReward makes
 * its own Reader.
 */
#include "e2e/level_reward_from_files.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace e2e {
namespace {

using json = nlohmann::json;

// The component types that are enemies and carry a reward for the kill.
bool IsEnemy(const std::string& type) {
    return type == "StrikingEnemy" || type == "ShootingEnemy" || type == "BossRobot";
}

// True when overrides by path reach a component that takes part in the reward
// (a label's text on a screen changes nothing of it).
bool ChangesReward(const json& overrides) {
    for (const json& target : overrides)
        for (const json& component : target.value("components", json::array())) {
            const std::string type = component.value("type", "");
            if (IsEnemy(type) || type == "TreasureChest" || type == "PlayerProgress") return true;
        }
    return false;
}

class Reader {
public:
    Reader(std::filesystem::path root, int moneyBonusLevel)
        : root_(std::move(root)), bonusLevel_(moneyBonusLevel) {}

    LevelRewardFromFiles Read(const std::string& scene) {
        const json document = Load("scenes/" + scene + ".json");
        if (document.contains("objects"))
            for (const json& object : document["objects"]) Walk(Expand(object));
        // An unreadable scene also leaves progression_ empty, so this is set only when no earlier
        // problem already tells the cause.
        if (progression_.empty() && result_.problem.empty())
            result_.problem = "no PlayerProgress names a table";
        return result_;
    }

private:
    json Load(const std::string& relative) {
        std::ifstream in(root_ / relative);
        // With exceptions turned off, a missing or malformed file gives a discarded value, which
        // is returned as an empty object below.
        json parsed = json::parse(in, nullptr, false);
        if (parsed.is_discarded() && result_.problem.empty()) result_.problem = "cannot read " + relative;
        return parsed.is_discarded() ? json::object() : parsed;
    }

    // An object as the game builds it: its template's object with this one's
    // components laid over (the n-th of a type over the template's n-th) and its
    // children added after the template's.
    json Expand(const json& written) {
        // A template may itself name a template; the recursion ends at one that names none, and
        // each layer is laid over the one beneath.
        json object = written.contains("template")
                          ? Expand(Load("templates/" + written["template"].get<std::string>() + ".json"))
                          : json::object();
        // Overrides are not applied here, so those that could shift the sum are reported as a
        // problem.
        if (written.contains("overrides") && ChangesReward(written["overrides"]) && result_.problem.empty())
            result_.problem = "overrides by path of what pays are not read here";
        if (written.contains("active")) object["active"] = written["active"];
        json& components = object["components"];
        if (!components.is_array()) components = json::array();
        if (written.contains("components")) {
            std::map<std::string, int> seen;
            for (const json& component : written["components"]) {
                const std::string type = component.value("type", "");
                int wanted = seen[type]++;
                json* target = nullptr;
                // Only components of the same type count wanted down. Over a template of
                // StrikingEnemy, TreasureChest, StrikingEnemy, a second written StrikingEnemy
                // starts at 1, passes the first at 0 and takes the last; a third starts at 2,
                // finds no place and is appended.
                for (json& existing : components)
                    if (existing.value("type", "") == type && wanted-- == 0) {
                        target = &existing;
                        break;
                    }
                if (!target) target = &components.emplace_back(json::object());
                // Replaces only the top-level keys written here; a rewardForKill left unwritten
                // keeps the template's value.
                target->update(component);
            }
        }
        json& children = object["children"];
        if (!children.is_array()) children = json::array();
        if (written.contains("children"))
            for (const json& child : written["children"]) children.push_back(Expand(child));
        return object;
    }

    void Walk(const json& object) {
        if (!object.value("active", true)) return;  // inactive enemies are not counted
        // Lookup on a const object inserts nothing, so the key must exist; Expand puts both arrays
        // into every object, even when they are empty.
        for (const json& component : object["components"]) {
            const std::string type = component.value("type", "");
            if (IsEnemy(type)) {
                ++result_.enemies;
                result_.killRewards += component.value("rewardForKill", 0);
            }
            if (type == "TreasureChest") result_.treasure += component.value("reward", 0);
            if (type == "PlayerProgress") ReadBonus(component.value("progressionData", ""));
        }
        for (const json& child : object["children"]) Walk(child);
    }

    void ReadBonus(const std::string& reference) {
        const std::string prefix = "asset:";
        if (reference.rfind(prefix, 0) != 0) {
            result_.problem = "PlayerProgress names no asset: '" + reference + "'";
            return;
        }
        progression_ = reference.substr(prefix.size());
        const json table = Load("assets/" + progression_ + ".json");
        const json& rows = table["moneyBonusProgression"];
        if (!rows.is_array() || bonusLevel_ < 0 || bonusLevel_ >= int(rows.size())) {
            result_.problem = "no money bonus row " + std::to_string(bonusLevel_) + " in " + progression_;
            return;
        }
        // The table value is read as a double and cut to whole coins, so 2.9 would count as 2.
        result_.moneyBonus = int(rows[std::size_t(bonusLevel_)].value("resultValue", 0.0));
    }

    std::filesystem::path root_;
    int bonusLevel_;
    std::string progression_;
    LevelRewardFromFiles result_;
};

}  // namespace

LevelRewardFromFiles ReadLevelReward(const std::filesystem::path& contentRoot, const std::string& scene,
                                     int moneyBonusLevel) {
    return Reader(contentRoot, moneyBonusLevel).Read(scene);
}

}  // namespace e2e
