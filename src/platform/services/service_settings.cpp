/*
 * Fills the service settings from a JSON file or from section.field=value options; both routes end
 * in ApplyJson. It gives ReadSection a table of Field entries per section, each pairing a name
 * with a reader that checks a value before writing it into the settings member. A refused value or
 * unknown name is logged and changes nothing, and the remaining entries are still applied.
 * Settings that are not mentioned keep what they had, so options can be laid over a loaded file.
 */
#include "platform/services/service_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace engine {

namespace {

using nlohmann::json;

// Reads one field into its place; false when the value does not fit.
using FieldReader = std::function<bool(const json&)>;

// One accepted setting. The reader holds a reference to its target, so a Field must not outlive
// the settings object it was built for; ApplyJson builds them as temporaries for a single
// ReadSection call.
struct Field {
    std::string_view name;
    std::string expected;  // for the log line when the value does not fit (owned: some are formatted)
    FieldReader read;
};

// Any string is accepted here, the empty one included; whether its content makes sense is not
// checked.
Field Text(std::string_view name, std::string& target) {
    return {name, "a string", [&target](const json& value) {
                if (!value.is_string()) return false;
                target = value.get<std::string>();
                return true;
            }};
}

// Both bounds are inclusive, and the log text is built from the same two numbers, so message and
// check cannot drift apart. Whole numbers such as 5 are accepted as well as 5.0.
Field Number(std::string_view name, double& target, double low, double high) {
    return {name, fmt::format("a number in [{}, {}]", low, high), [&target, low, high](const json& value) {
                if (!value.is_number()) return false;
                const double number = value.get<double>();
                // The negated form also refuses NaN, for which both comparisons are false.
                if (!(number >= low && number <= high)) return false;
                target = number;
                return true;
            }};
}

// A template, so that targets of different unsigned widths share one reader with the range check
// fitted to each.
template <class Unsigned>
Field Whole(std::string_view name, Unsigned& target) {
    return {name, "a whole number >= 0", [&target](const json& value) {
                // The JSON parser stores non-negative integers as unsigned, so -1 and 2.0 are both
                // refused here.
                if (!value.is_number_unsigned()) return false;
                const auto number = value.get<std::uint64_t>();
                // Without this check the cast would wrap: for a 32-bit target, 4294967296 would
                // become 0.
                if (number > std::numeric_limits<Unsigned>::max()) return false;
                target = static_cast<Unsigned>(number);
                return true;
            }};
}

Field Policy(std::string_view name, RewardedWatchPolicy& target) {
    return {name, "\"watch\", \"close\" or \"random <p>\"", [&target](const json& value) {
                if (!value.is_string()) return false;
                const auto policy = RewardedWatchPolicy::Parse(value.get<std::string>());
                // The target is written only after a successful parse, so "random 2" leaves the
                // earlier policy in place.
                if (policy) target = *policy;
                return policy.has_value();
            }};
}

// Maps the text to the step that is to fail; "none" turns the simulated failure off.
Field FailStep(std::string_view name, ReviewSettings::FailAt& target) {
    return {name, "\"none\", \"request\" or \"launch\"", [&target](const json& value) {
                if (!value.is_string()) return false;
                const auto text = value.get<std::string>();
                if (text == "none")
                    target = ReviewSettings::FailAt::Nowhere;
                else if (text == "request")
                    target = ReviewSettings::FailAt::Request;
                else if (text == "launch")
                    target = ReviewSettings::FailAt::Launch;
                else
                    return false;
                return true;
            }};
}

// Accepts the names known to ReviewErrorCodeFromName, so a code added to that table can be used
// here without a change.
Field ReviewCode(std::string_view name, ReviewErrorCode& target) {
    return {name, "a review error code name", [&target](const json& value) {
                if (!value.is_string()) return false;
                const auto code = ReviewErrorCodeFromName(value.get<std::string>());
                if (code) target = *code;
                return code.has_value();
            }};
}

// Applies one section of the settings. It walks the keys present in the JSON rather than the
// table, which is how misspelt names get noticed; a missing section is normal and passes silently.
void ReadSection(const json& root, std::string_view section, std::string_view where,
                 std::initializer_list<Field> fields) {
    const auto found = root.find(section);
    if (found == root.end()) return;
    if (!found->is_object()) {
        Log::Warning(fmt::format("{}: /{}: expected an object; section ignored", where, section));
        return;
    }
    for (const auto& [key, value] : found->items()) {
        const Field* field = nullptr;
        // Compares with each table entry in turn; the pointer stays valid because the list's
        // entries live until this call returns.
        for (const auto& candidate : fields)
            if (candidate.name == key) field = &candidate;
        if (!field) {
            Log::Warning(fmt::format("{}: /{}/{}: unknown setting, ignored", where, section, key));
        } else if (!field->read(value)) {
            Log::Warning(
                fmt::format("{}: /{}/{}: expected {}; default kept", where, section, key, field->expected));
        }
    }
}

}  // namespace

// Overwrites only the fields named in the object and can be called repeatedly, with later calls
// winning. The text in where only labels log lines.
void ServiceSettings::ApplyJson(const json& object, std::string_view where) {
    if (!object.is_object()) {
        Log::Warning(fmt::format("{}: expected a JSON object of service settings; defaults kept", where));
        return;
    }
    // Upper limit for the durations below, in seconds; it also keeps infinite values out.
    constexpr double kBig = 1e6;
    ReadSection(
        object, "ads", where,
        {Text("network", ads.network), Text("sdkKey", ads.sdkKey), Text("bannerUnitId", ads.bannerUnitId),
         Text("interstitialUnitId", ads.interstitialUnitId), Text("rewardedUnitId", ads.rewardedUnitId),
         Whole("seed", ads.seed), Number("initLatencySeconds", ads.initLatencySeconds, 0, kBig),
         Number("loadLatencySeconds", ads.loadLatencySeconds, 0, kBig),
         Number("fillRate", ads.fillRate, 0, 1), Number("displayFailureRate", ads.displayFailureRate, 0, 1),
         Number("displaySeconds", ads.displaySeconds, 0, kBig),
         Policy("rewardedPolicy", ads.rewardedPolicy)});
    ReadSection(object, "analytics", where,
                {Text("sink", analytics.sink), Text("path", analytics.path),
                 Whole("memoryCapacity", analytics.memoryCapacity)});
    ReadSection(
        object, "review", where,
        {Text("service", review.service), FailStep("failAt", review.failAt),
         ReviewCode("failCode", review.failCode), Number("latencySeconds", review.latencySeconds, 0, kBig)});
    ReadSection(object, "haptics", where,
                {Text("plugin", haptics.plugin), Whole("recordCapacity", haptics.recordCapacity)});
    // Timeouts start at 0.001 rather than 0, so a configured 0 is refused and the earlier value
    // stays.
    ReadSection(object, "http", where,
                {Text("client", http.client),
                 Number("defaultTimeoutSeconds", http.defaultTimeoutSeconds, 0.001, kBig),
                 Number("connectTimeoutSeconds", http.connectTimeoutSeconds, 0.001, kBig),
                 Text("proxy", http.proxy), Whole("maxBodyBytes", http.maxBodyBytes)});
    ReadSection(object, "remoteLog", where,
                {Text("endpoint", remoteLog.endpoint),
                 Number("timeoutSeconds", remoteLog.timeoutSeconds, 0.001, kBig),
                 Whole("maxQueuedLines", remoteLog.maxQueuedLines)});
    ReadSection(object, "device", where, {Text("idKey", device.idKey)});
    ReadSection(object, "app", where, {Text("packageId", app.packageId), Text("urlOpener", app.urlOpener)});
    ReadSection(object, "clock", where, {Text("start", clock.start)});
    for (const auto& [key, value] : object.items()) {
        // Must list the same names as the ReadSection calls above; a section missing here would be
        // applied and yet logged as unknown.
        static constexpr std::string_view kSections[] = {
            "ads", "analytics", "review", "haptics", "http", "remoteLog", "device", "app", "clock"};
        if (std::find(std::begin(kSections), std::end(kSections), key) == std::end(kSections))
            Log::Warning(fmt::format("{}: /{}: unknown section, ignored", where, key));
    }
}

// Splits the option at its first dot and first equals sign, then sends it through ApplyJson as a
// one-field object, so it meets the same checks as the file. The value itself may contain further
// dots and equals signs.
bool ServiceSettings::ApplyOption(std::string_view option, std::string_view where) {
    const std::size_t dot = option.find('.');
    const std::size_t equals = option.find('=');
    // The last test covers an empty field name and a dot that comes after the equals sign: in
    // "a=b.c" the dot is at 3 and the equals sign at 1, so 4 >= 1 refuses it.
    if (dot == std::string_view::npos || equals == std::string_view::npos || dot == 0 || dot + 1 >= equals) {
        Log::Warning(fmt::format("{}: \"{}\": expected section.field=value; ignored", where, option));
        return false;
    }
    const std::string section(option.substr(0, dot));
    const std::string field(option.substr(dot + 1, equals - dot - 1));
    const std::string_view text = option.substr(equals + 1);
    // For "ads.fillRate=0.5" this gives the number 0.5. For "review.failAt=launch" the text is not
    // valid JSON, so it is discarded and becomes the string "launch" below. Digits meant for a
    // text field need JSON quotes to stay a string.
    json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Only scalars come from the command line; anything else is plain text.
    if (value.is_discarded() || value.is_structured() || value.is_null()) value = std::string(text);
    ApplyJson(json{{section, json{{field, std::move(value)}}}}, where);
    // True means only that the option had the right shape; an unknown name or refused value is
    // logged by ApplyJson and still returns true.
    return true;
}

// Always returns usable settings: a missing or malformed file is logged and yields the defaults.
ServiceSettings ServiceSettings::LoadFile(const std::string& path) {
    ServiceSettings settings;
    std::ifstream file(path);
    if (!file) {
        Log::Warning(fmt::format("{}: service settings file not found; using defaults", path));
        return settings;
    }
    // Comments are allowed in the file. With exceptions off, a syntax error gives a discarded
    // value, which is tested next; nothing from a partly valid file is applied.
    const json object = json::parse(file, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (object.is_discarded()) {
        Log::Warning(fmt::format("{}: service settings are not valid JSON; using defaults", path));
        return settings;
    }
    settings.ApplyJson(object, path);
    return settings;
}

}  // namespace engine
