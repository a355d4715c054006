/*
 * Keeps the registered types and enumerations and applies a type's field list to JSON.
 * Registration appends a TypeInfo and enters it in two maps, by name and by C++ type, which the
 * lookups then use. Reading goes key by key through each field's own `read`, and problems are
 * collected in the context instead of ending the read.
 */
#include "platform/content/type_registry.h"

#include <algorithm>

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const FieldInfo& info : fields)
        if (info.name == field) return &info;
    return nullptr;
}

// Visits just the keys that are written, so a field absent from the JSON keeps the value `object`
// already had.
void TypeInfo::ReadFields(void* object, const nlohmann::json& written, ReadContext& context,
                          std::initializer_list<std::string_view> skip) const {
    if (!written.is_object()) {
        context.Error("expected an object of " + name + " fields, found " + DescribeJson(written));
        return;
    }
    for (const auto& [key, value] : written.items()) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        // Puts the key on the error pointer for this iteration; its destructor takes it off again,
        // on `continue` too.
        ReadContext::Step step(context, key);
        const FieldInfo* field = FindField(key);
        if (!field) {
            context.Error(fmt::format("unknown field '{}' of {}", key, name));
            continue;
        }
        field->read(object, value, context);
    }
}

nlohmann::json FieldInfo::Schema(const TypeRegistry& registry) const {
    nlohmann::json described = schema(registry);
    // Added last, on top of the schema that the value's type gives.
    if (bounds) bounds->AddTo(described);
    return described;
}

TypeInfo& TypeRegistry::Add(std::string name, TypeKind kind, std::type_index type) {
    BR_CHECK(!byName_.contains(name) && !byType_.contains(type) && "a type is registered once");
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->kind = kind;
    info->type = type;
    // The TypeInfo lives on the heap, so this reference, the map entries and a Builder's reference
    // survive the move below and later growth of `types_`.
    TypeInfo& added = *info;
    byName_[added.name] = &added;
    byType_[type] = &added;
    types_.push_back(std::move(info));
    return added;
}

void TypeRegistry::AddEnumInfo(EnumInfo info) {
    BR_CHECK(!FindEnum(info.type) && "an enumeration is registered once");
    enums_.push_back(std::move(info));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto found = byType_.find(type);
    return found == byType_.end() ? nullptr : found->second;
}

// The result points into a vector, so registering another enumeration may invalidate it.
const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    for (const EnumInfo& info : enums_)
        if (info.type == type) return &info;
    return nullptr;
}

std::string TypeRegistry::NameOf(std::type_index type) const {
    if (const TypeInfo* info = Find(type)) return info->name;
    if (const EnumInfo* info = FindEnum(type)) return info->name;
    return {};
}

}  // namespace engine
