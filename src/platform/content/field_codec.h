#pragma once
// How each kind of field is written in content files:
//   bool, integers, floats, strings      as JSON values of that kind
//   glm::vec2 / vec3 / vec4, glm::quat   arrays of numbers (a colour is a vec4; [r, g, b] means alpha 1;
//                                        a quat is written as Euler degrees [x, y, z])
//   enumerations                         the member's name ("Jump")
//   registered records                   a JSON object of their fields
//   std::vector<T>                       an array of T
//   std::shared_ptr<T>                   an asset by name ("asset:progression/default")
//   Handle<GameObject>                   an object path in the same file ("Route/Point1/Stand"),
//                                        or a template ("template:effects/Blood")
//   Handle<Transform>, Handle<C>         an object path; "Player#PlayerHands" picks a component by type
// Another folder may specialise FieldCodec for a type of its own.

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"

namespace engine {

namespace detail {
nlohmann::json NumberArraySchema(int minItems, int maxItems);
/// Reads a whole number within [minimum, maximum] into `out`; false (with an error) otherwise.
bool ReadWholeNumber(const nlohmann::json& value, long long minimum, unsigned long long maximum,
                     long long& out, ReadContext& context);
/// Reads a number that `T` can hold into `out`; false (with an error) otherwise. Too
/// small to tell from zero is fine (it reads as zero); too large is not.
template <class T>
bool ReadFloat(const nlohmann::json& value, T& out, ReadContext& context) {
    if (!value.is_number()) {
        context.Error("expected a number, found " + DescribeJson(value));
        return false;
    }
    const double number = value.get<double>();
    if (!(number >= -double(std::numeric_limits<T>::max()) &&
          number <= double(std::numeric_limits<T>::max()))) {
        context.Error(fmt::format("the number {} does not fit a {} (at most {:g} either way)", number,
                                  sizeof(T) == sizeof(float) ? "float" : "double",
                                  double(std::numeric_limits<T>::max())));
        return false;
    }
    out = static_cast<T>(number);
    return true;
}
/// The schema of numbers `T` can hold.
template <class T>
nlohmann::json NumberSchema() {
    nlohmann::json schema = {{"type", std::is_integral_v<T> ? "integer" : "number"},
                             {"minimum", std::numeric_limits<T>::lowest()},
                             {"maximum", std::numeric_limits<T>::max()}};
    return schema;
}
/// Reads an array of `minItems` to `maxItems` numbers into `out`; false (with an error) otherwise.
bool ReadNumbers(const nlohmann::json& value, float* out, int minItems, int maxItems, ReadContext& context);
/// Reads a JSON string or reports "expected TEXT".
const std::string* ExpectString(const nlohmann::json& value, ReadContext& context, std::string_view expected);
/// Splits "path#Type" and queues it; errors when references are not allowed here.
void QueueReference(const std::string& text, void* handle,
                    bool (*bind)(void*, GameObject&, const TypeInfo*, const TypeRegistry&, std::string&),
                    ReadContext& context);
std::string RegisteredName(const TypeRegistry& registry, std::type_index type);
void ReadEnum(const nlohmann::json& value, const EnumInfo* info, long long& out, ReadContext& context,
              std::type_index type);
void ReadRecord(const nlohmann::json& value, const TypeInfo* info, void* out, ReadContext& context,
                std::type_index type);
nlohmann::json RefSchema(const TypeRegistry& registry, std::type_index type);
}  // namespace detail

/// Enumerations and registered records.
template <class T, class Enable>
struct FieldCodec {
    static_assert(std::is_enum_v<T> || std::is_class_v<T>, "no content codec for this field type");
    static void Read(const nlohmann::json& value, T& out, ReadContext& context) {
        if constexpr (std::is_enum_v<T>) {
            long long member = static_cast<long long>(out);
            detail::ReadEnum(value, context.registry.FindEnum(typeid(T)), member, context, typeid(T));
            out = static_cast<T>(member);
        } else {
            detail::ReadRecord(value, context.registry.Find(typeid(T)), &out, context, typeid(T));
        }
    }
    static nlohmann::json Schema(const TypeRegistry& registry) {
        return detail::RefSchema(registry, typeid(T));
    }
};

template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& value, bool& out, ReadContext& context) {
        if (value.is_boolean())
            out = value.get<bool>();
        else
            context.Error("expected true or false, found " + DescribeJson(value));
    }
    static nlohmann::json Schema(const TypeRegistry&) { return {{"type", "boolean"}}; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& value, T& out, ReadContext& context) {
        long long number = 0;
        if (detail::ReadWholeNumber(value, static_cast<long long>(std::numeric_limits<T>::min()),
                                    static_cast<unsigned long long>(std::numeric_limits<T>::max()), number,
                                    context))
            out = static_cast<T>(number);
    }
    static nlohmann::json Schema(const TypeRegistry&) { return detail::NumberSchema<T>(); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const nlohmann::json& value, T& out, ReadContext& context) {
        detail::ReadFloat(value, out, context);
    }
    static nlohmann::json Schema(const TypeRegistry&) { return detail::NumberSchema<T>(); }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& value, std::string& out, ReadContext& context) {
        if (const std::string* text = detail::ExpectString(value, context, "a string")) out = *text;
    }
    static nlohmann::json Schema(const TypeRegistry&) { return {{"type", "string"}}; }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using Vector = glm::vec<N, float, glm::defaultp>;
    static void Read(const nlohmann::json& value, Vector& out, ReadContext& context) {
        float numbers[4] = {0, 0, 0, 1};  // a colour written as [r, g, b] is opaque
        if (detail::ReadNumbers(value, numbers, N == 4 ? 3 : N, N, context))
            for (int i = 0; i < N; ++i) out[i] = numbers[i];
    }
    static nlohmann::json Schema(const TypeRegistry&) { return detail::NumberArraySchema(N == 4 ? 3 : N, N); }
};

/// Rotations are written as Euler angles in degrees, as the transform's "rotation" is.
template <>
struct FieldCodec<glm::quat> {
    static void Read(const nlohmann::json& value, glm::quat& out, ReadContext& context);
    static nlohmann::json Schema(const TypeRegistry&) { return detail::NumberArraySchema(3, 3); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& value, std::vector<T>& out, ReadContext& context) {
        if (!value.is_array()) {
            context.Error("expected an array, found " + DescribeJson(value));
            return;
        }
        // Sized before reading: queued references point into the elements.
        out.clear();
        out.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            ReadContext::Step step(context, i);
            FieldCodec<T>::Read(value[i], out[i], context);
        }
    }
    static nlohmann::json Schema(const TypeRegistry& registry) {
        return {{"type", "array"}, {"items", FieldCodec<T>::Schema(registry)}};
    }
};

/// An asset shared by every scene that names it.
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
    static void Read(const nlohmann::json& value, std::shared_ptr<T>& out, ReadContext& context) {
        if (value.is_null()) {
            out.reset();
            return;
        }
        const std::string* text = detail::ExpectString(value, context, "an asset reference \"asset:NAME\"");
        if (!text) return;
        if (!text->starts_with("asset:")) {
            context.Error("expected an asset reference \"asset:NAME\", found \"" + *text + "\"");
            return;
        }
        auto asset =
            context.resolver.FindAsset(std::string_view(*text).substr(6), typeid(std::remove_const_t<T>),
                                       context.file, context.pointer, context.errors);
        out = std::static_pointer_cast<T>(asset);
    }
    static nlohmann::json Schema(const TypeRegistry&) {
        return {{"anyOf", {{{"type", "string"}, {"pattern", "^asset:"}}, {{"type", "null"}}}}};
    }
};

template <class T>
struct FieldCodec<Handle<T>> {
    static void Read(const nlohmann::json& value, Handle<T>& out, ReadContext& context) {
        if (value.is_null()) {
            out.Reset();
            return;
        }
        const std::string* text = detail::ExpectString(value, context, "an object path");
        if (!text) return;
        if (text->starts_with("template:")) {
            if constexpr (std::is_same_v<T, GameObject>) {
                out = context.resolver.FindTemplate(std::string_view(*text).substr(9), context.file,
                                                    context.pointer, context.errors);
            } else {
                context.Error("a template is an object; this field expects a " +
                              detail::RegisteredName(context.registry, typeid(T)));
            }
            return;
        }
        detail::QueueReference(*text, &out, &Bind, context);
    }
    static nlohmann::json Schema(const TypeRegistry&) {
        return {{"anyOf", {{{"type", "string"}}, {{"type", "null"}}}}};
    }

private:
    static bool Bind(void* handle, GameObject& target, const TypeInfo* named, const TypeRegistry& registry,
                     std::string& why) {
        Handle<T>& out = *static_cast<Handle<T>*>(handle);
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
            if (named) {
                why = "expected an object, not a component";
                return false;
            }
            if constexpr (std::is_same_v<T, GameObject>)
                out = target;
            else
                out = target.transform();
            return true;
        } else {
            T* found = nullptr;
            if (named) {
                for (const auto& component : target.components()) {
                    if (!named->isInstance(*component)) continue;
                    found = dynamic_cast<T*>(component.get());
                    if (!found) {
                        why = fmt::format("'{}' is a {}, not a {}", target.name, named->name,
                                          detail::RegisteredName(registry, typeid(T)));
                        return false;
                    }
                    break;
                }
            } else {
                found = target.GetComponent<T>();
            }
            if (!found) {
                why = fmt::format("'{}' has no {}", target.name,
                                  named ? named->name : detail::RegisteredName(registry, typeid(T)));
                return false;
            }
            out = found;
            return true;
        }
    }
};

}  // namespace engine
