#include "platform/content/field_codec.h"

#include "platform/scene/transform.h"

namespace engine {

std::string DescribeJson(const nlohmann::json& value) {
    std::string quote = value.dump();
    if (quote.size() > 40) quote = quote.substr(0, 37) + "...";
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
        {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", minItems}, {"maxItems", maxItems}};
}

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
    for (int i = 0; i < count; ++i) out[i] = value[std::size_t(i)].get<float>();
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
    reference.handle = handle;
    reference.bind = bind;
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

nlohmann::json RefSchema(const TypeRegistry& registry, std::type_index type) {
    return {{"$ref", "#/$defs/" + registry.NameOf(type)}};
}

}  // namespace detail

void FieldCodec<glm::quat>::Read(const nlohmann::json& value, glm::quat& out, ReadContext& context) {
    float degrees[3] = {0, 0, 0};
    if (detail::ReadNumbers(value, degrees, 3, 3, context))
        out = EulerRotation({degrees[0], degrees[1], degrees[2]});
}

}  // namespace engine
