/*
 * Holds the untemplated half of reading fields from JSON: the codecs pass a value in, and these
 * functions check it, write the result through `out` and report problems with context.Error
 * instead of throwing. References to scene objects are not written at once; they are queued with a
 * handle and a bind function. Error messages quote the offending value through DescribeJson, which
 * renders only its beginning when it is long.
 */
#include "platform/content/field_codec.h"

#include <cmath>

#include "platform/content/strict_json.h"
#include "platform/scene/transform.h"

namespace engine {

namespace {

/// Appends a compact rendering of `value` to `out`, stopping once `out` holds
/// `limit` bytes: a quote of a huge or deep value costs no more than a short one.
void AppendExcerpt(const nlohmann::json& value, std::string& out, std::size_t limit) {
    if (out.size() >= limit) return;
    switch (value.type()) {
        case nlohmann::json::value_t::array: {
            out += '[';
            bool first = true;
            for (const nlohmann::json& item : value) {
                // The limit is tested before each item, so the text can run slightly past it, and
                // a cut array has no closing bracket. With limit 41, an array of a thousand 1s
                // stops after 21 items at 42 bytes.
                if (out.size() >= limit) return;
                if (!first) out += ',';
                first = false;
                AppendExcerpt(item, out, limit);
            }
            out += ']';
            return;
        }
        case nlohmann::json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (out.size() >= limit) return;
                if (!first) out += ',';
                first = false;
                out += nlohmann::json(Excerpt(key, limit)).dump();
                out += ':';
                AppendExcerpt(item, out, limit);
            }
            out += '}';
            return;
        }
        case nlohmann::json::value_t::string:
            out += nlohmann::json(Excerpt(value.get_ref<const std::string&>(), limit)).dump();
            return;
        default:
            out += value.dump();
    }
}

}  // namespace

std::string DescribeJson(const nlohmann::json& value) {
    constexpr std::size_t kQuote = 40;
    std::string rendered;
    // One byte more than the quote length keeps a value that is too long distinguishable from one
    // of exactly 40 bytes.
    AppendExcerpt(value, rendered, kQuote + 1);
    const std::string quote = Excerpt(rendered, kQuote);
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "the boolean " + quote;
        case nlohmann::json::value_t::string:
            return "the string " + quote;
        case nlohmann::json::value_t::array:
            return "an array " + quote;
        case nlohmann::json::value_t::object:
            return "an object " + quote;
        default:
            return "the number " + quote;
    }
}

namespace detail {

nlohmann::json NumberArraySchema(int minItems, int maxItems) {
    return {
        {"type", "array"}, {"items", NumberSchema<float>()}, {"minItems", minItems}, {"maxItems", maxItems}};
}

// A range error can leave `out` partly written, so callers pass a scratch array and copy it only
// on true. When 3 or 4 items are allowed, a missing fourth leaves the caller's preset out[3],
// which gives [r, g, b] its alpha of 1.
bool ReadNumbers(const nlohmann::json& value, float* out, int minItems, int maxItems, ReadContext& context) {
    const auto count = int(value.is_array() ? value.size() : 0);
    bool numbers = value.is_array() && count >= minItems && count <= maxItems;
    for (int i = 0; numbers && i < count; ++i) numbers = value[std::size_t(i)].is_number();
    if (!numbers) {
        const std::string size =
            minItems == maxItems ? std::to_string(minItems) : fmt::format("{} or {}", minItems, maxItems);
        context.Error(fmt::format("expected an array of {} numbers, found {}", size, DescribeJson(value)));
        return false;
    }
    bool fits = true;
    for (int i = 0; i < count; ++i) {
        ReadContext::Step step(context, std::size_t(i));
        // Using &= without leaving the loop reports each number that does not fit, not just the
        // first.
        fits &= ReadFloat(value[std::size_t(i)], out[i], context);
    }
    return fits;
}

bool ReadWholeNumber(const nlohmann::json& value, long long minimum, unsigned long long maximum,
                     long long& out, ReadContext& context) {
    // Whole numbers may be written as 3.0; anything past 2^63 either way is out of every range.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        if (number > maximum) {
            context.Error(fmt::format("the number {} is out of range (at most {})", number, maximum));
            return false;
        }
        // A value above the signed maximum wraps here and is restored by the caller's cast: for a
        // 64-bit unsigned field, 18446744073709551615 passes through as -1 and comes back whole.
        out = static_cast<long long>(number);
        return true;
    }
    const bool integral = value.is_number_integer() ||
                          (value.is_number_float() && std::trunc(value.get<double>()) == value.get<double>());
    if (!integral) {
        context.Error("expected a whole number, found " + DescribeJson(value));
        return false;
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // This must precede get<long long>(), because converting a double outside the range is
        // undefined behaviour. 2^63 itself is refused since the largest long long is 2^63 - 1.
        if (number < -kTwoTo63 || number >= kTwoTo63) {
            context.Error(fmt::format("the number {} is out of range ({} to {})", number, minimum, maximum));
            return false;
        }
    }
    const long long number = value.get<long long>();
    // Only a positive number is compared as unsigned: -5 would become 18446744073709551611 and
    // wrongly exceed an int's maximum.
    if (number < minimum || (number > 0 && static_cast<unsigned long long>(number) > maximum)) {
        context.Error(fmt::format("the number {} is out of range ({} to {})", number, minimum, maximum));
        return false;
    }
    out = number;
    return true;
}

const std::string* ExpectString(const nlohmann::json& value, ReadContext& context,
                                std::string_view expected) {
    if (value.is_string()) return value.get_ptr<const std::string*>();
    context.Error(fmt::format("expected {}, found {}", expected, DescribeJson(value)));
    return nullptr;
}

void QueueReference(const std::string& text, void* handle,
                    bool (*bind)(void*, GameObject&, const TypeInfo*, const TypeRegistry&, std::string&),
                    ReadContext& context) {
    if (!context.references) {
        context.Error(
            fmt::format("'{}': an asset is shared by every scene and cannot refer to scene objects", text));
        return;
    }
    const std::size_t hash = text.find('#');
    PendingReference reference;
    // The handle is kept as a raw pointer and written only when `bind` runs, so the field must not
    // move before then.
    reference.handle = handle;
    reference.bind = bind;
    // "Player#PlayerHands" splits into path "Player" and component "PlayerHands". Without a '#',
    // substr(0, npos) takes the whole text and `component` keeps its default.
    reference.path = text.substr(0, hash);
    if (hash != std::string::npos) reference.component = text.substr(hash + 1);
    reference.file = context.file;
    reference.pointer = context.pointer;
    reference.scope = context.scope;
    context.references->push_back(std::move(reference));
}

std::string RegisteredName(const TypeRegistry& registry, std::type_index type) {
    std::string name = registry.NameOf(type);
    if (!name.empty()) return name;
    // These two can be handle targets without a registered name, so they have fixed ones. The last
    // resort, type.name(), gives text that depends on the compiler.
    if (type == typeid(GameObject)) return "object";
    if (type == typeid(Transform)) return "Transform";
    return type.name();
}

void ReadEnum(const nlohmann::json& value, const EnumInfo* info, long long& out, ReadContext& context,
              std::type_index type) {
    if (!info) {
        context.Error(fmt::format("the enumeration {} is not registered", type.name()));
        return;
    }
    // Names gather during the search so that a failed match, or a value that is not a string, can
    // list them all. `out` then stays untouched and the field keeps its earlier value.
    std::string names;
    for (const auto& [name, member] : info->members) {
        if (value.is_string() && value.get_ref<const std::string&>() == name) {
            out = member;
            return;
        }
        names += names.empty() ? name : ", " + name;
    }
    context.Error(fmt::format("expected a {} ({}), found {}", info->name, names, DescribeJson(value)));
}

void ReadRecord(const nlohmann::json& value, const TypeInfo* info, void* out, ReadContext& context,
                std::type_index type) {
    if (!info) {
        context.Error(fmt::format("the type {} is not registered", type.name()));
        return;
    }
    info->ReadFields(out, value, context);
}

// The name has to be a key that ContentSchema writes: that of an enumeration or of a type that is
// not a component.
nlohmann::json RefSchema(const TypeRegistry& registry, std::type_index type) {
    return {{"$ref", "#/$defs/" + registry.NameOf(type)}};
}

}  // namespace detail

void FieldCodec<glm::quat>::Read(const nlohmann::json& value, glm::quat& out, ReadContext& context) {
    float degrees[3] = {0, 0, 0};
    // Reading into a local array first means a bad rotation leaves `out` unchanged.
    if (detail::ReadNumbers(value, degrees, 3, 3, context))
        out = EulerRotation({degrees[0], degrees[1], degrees[2]});
}

}  // namespace engine
