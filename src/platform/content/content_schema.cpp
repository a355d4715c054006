/*
 * Turns the type registry into one JSON Schema by collecting named definitions in a single map and
 * linking them with "$ref". Registered types go in first, then enumerations, then the fixed kinds
 * such as "object" and "scene". Because they share one map, a type or enumeration registered under
 * a fixed name would have its definition replaced.
 */
#include "platform/content/content_schema.h"

namespace engine {

namespace {

using nlohmann::json;

// No key is required, because the same definition serves scene objects, children, whole template
// files and the partial objects under "overrides". additionalProperties makes a misspelt key such
// as "postion" an error. "$schema" is permitted since a template file has this object at its root.
json ObjectSchema() {
    const json vector3 = {
        {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 3}};
    json properties = {
        {"name", {{"type", "string"}}},
        {"tag", {{"type", "string"}}},
        {"layer", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}},
        {"active", {{"type", "boolean"}}},
        {"position", vector3},
        {"rotation", vector3},
        {"scale", vector3},
        {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
        {"children", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}},
        {"template", {{"type", "string"}, {"description", "name of a file under templates/, without .json"}}},
        {"overrides",
         {{"type", "object"},
          {"description", "path below the template's root -> the keys to override there"},
          {"additionalProperties", {{"$ref", "#/$defs/object"}}}}},
        {"$schema", {{"type", "string"}}},
    };
    return {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
}

}  // namespace

json ContentSchema(const TypeRegistry& registry) {
    // Field schemas take the registry for references to records and enumerations.
    json defs = json::object();
    json components = json::array();
    json assets = json::array();
    for (const auto& type : registry.types()) {
        json properties = json::object();
        for (const FieldInfo& field : type->fields) properties[field.name] = field.Schema(registry);
        if (type->kind == TypeKind::Component) {
            // Pinning "type" to the registered name means that, in the oneOf built below, an
            // object can match only the definition of the type it names.
            properties["type"] = {{"const", type->name}};
            properties["enabled"] = {{"type", "boolean"}};
            defs["component:" + type->name] = {{"type", "object"},
                                               {"properties", properties},
                                               {"required", {"type"}},
                                               {"additionalProperties", false}};
            components.push_back({{"$ref", "#/$defs/component:" + type->name}});
        } else {
            // The plain form is for values nested in a field, which RefSchema points to by name.
            // It must be stored before "type" and "$schema" join `properties`: it holds a copy, so
            // the later keys reach only the asset form.
            defs[type->name] = {
                {"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
            properties["type"] = {{"const", type->name}};
            properties["$schema"] = {{"type", "string"}};
            defs["asset:" + type->name] = {{"type", "object"},
                                           {"properties", properties},
                                           {"required", {"type"}},
                                           {"additionalProperties", false}};
            assets.push_back({{"$ref", "#/$defs/asset:" + type->name}});
        }
    }
    for (const EnumInfo& info : registry.enums()) {
        json names = json::array();
        for (const auto& [name, value] : info.members) names.push_back(name);
        defs[info.name] = {{"enum", names}};
    }
    // JSON Schema requires oneOf to list at least one entry, so with no component types any object
    // is accepted.
    defs["component"] = components.empty() ? json{{"type", "object"}} : json{{"oneOf", components}};
    defs["asset"] = assets.empty() ? json{{"type", "object"}} : json{{"oneOf", assets}};
    defs["object"] = ObjectSchema();
    defs["scene"] = {{"type", "object"},
                     {"properties",
                      {{"objects", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}},
                       {"$schema", {{"type", "string"}}}}},
                     {"required", {"objects"}},
                     {"additionalProperties", false}};
    defs["buildList"] = {{"type", "object"},
                         {"properties",
                          {{"scenes", {{"type", "array"}, {"items", {{"type", "string"}}}}},
                           {"$schema", {{"type", "string"}}}}},
                         {"required", {"scenes"}},
                         {"additionalProperties", false}};
    // anyOf tolerates overlap where oneOf would not: with no asset types "asset" takes any object,
    // so a template matches two entries.
    return {
        {"$schema", "https://json-schema.org/draft/2020-12/schema"},
        {"title", "Blade Route content file"},
        {"description", "a scene (scenes/), a template (templates/), an asset (assets/) or the build list"},
        {"anyOf",
         {{{"$ref", "#/$defs/scene"}},
          {{"$ref", "#/$defs/buildList"}},
          {{"$ref", "#/$defs/asset"}},
          {{"$ref", "#/$defs/object"}}}},
        {"$defs", defs}};
}

}  // namespace engine
