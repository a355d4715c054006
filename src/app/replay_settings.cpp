#include "app/replay_settings.h"

#include <fmt/core.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/services/date_time.h"

namespace app {
namespace {

bool ReadFloat(std::string_view text, float& out) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

struct PlaySetting {
    const char* name;
    std::string (*write)(const SessionSettings&);
    bool (*read)(std::string_view, SessionSettings&);
};

// The autoplay player's skill decides its touches, which the replay plays back
// as recorded; it is kept so a replay tells how its run was made.
const PlaySetting kPlaySettings[] = {
    {"skill", [](const SessionSettings& s) { return fmt::format("{}", s.autoplay.skill); },
     [](std::string_view text, SessionSettings& s) { return ReadFloat(text, s.autoplay.skill); }},
    // The ad network's viewer watches or closes rewarded ads as the choice says: that changes play.
    {"ads", [](const SessionSettings& s) { return std::string(AdsChoiceName(s.autoplay.ads)); },
     [](std::string_view text, SessionSettings& s) {
         const std::optional<AdsChoice> choice = ParseAdsChoice(text);
         if (choice) s.autoplay.ads = *choice;
         return choice.has_value();
     }},
    // Between levels a greedy player watches every ad it asks for: that changes play.
    {"shop", [](const SessionSettings& s) { return std::string(ShopChoiceName(s.autoplay.shop)); },
     [](std::string_view text, SessionSettings& s) {
         const std::optional<ShopChoice> choice = ParseShopChoice(text);
         if (choice) s.autoplay.shop = *choice;
         return choice.has_value();
     }},
    // The local clock decides the daily offers; empty is the system's clock.
    {"clock", [](const SessionSettings& s) { return s.clockStart; },
     [](std::string_view text, SessionSettings& s) {
         if (!text.empty() && !engine::DateTime::TryParse(text)) return false;
         s.clockStart = std::string(text);
         return true;
     }},
};

}  // namespace

std::vector<engine::ReplaySetting> PlaySettingsOf(const SessionSettings& settings) {
    std::vector<engine::ReplaySetting> list;
    for (const PlaySetting& setting : kPlaySettings) list.push_back({setting.name, setting.write(settings)});
    return list;
}

bool ApplyPlaySettings(const std::vector<engine::ReplaySetting>& recorded, SessionSettings& settings,
                       std::string& error) {
    for (const engine::ReplaySetting& entry : recorded) {
        const PlaySetting* known = nullptr;
        for (const PlaySetting& setting : kPlaySettings)
            if (entry.name == setting.name) known = &setting;
        if (!known) {
            error = fmt::format("it was recorded with the setting '{}', which this program does not know",
                                entry.name);
            return false;
        }
        if (!known->read(entry.value, settings)) {
            error = fmt::format("its setting '{}' has the unreadable value '{}'", entry.name, entry.value);
            return false;
        }
    }
    return true;
}

}  // namespace app
