#pragma once
// The registry of types that content files may name: components (attached to
// objects), records (plain data inside fields, and assets), and enumerations
// (written by member name). Each engine and game folder registers its own
// types through a registration function that the program calls at start-up:
//
//   registry.AddComponent<StrikingEnemy>("StrikingEnemy")
//       .Field("movementSpeed", &StrikingEnemy::movementSpeed)
//       .Field("attackPeriod", &StrikingEnemy::attackPeriod);
//   registry.AddEnum<MoveTypeToNextPoint>("MoveTypeToNextPoint", {{"Walk", Walk}, {"Jump", Jump}});

#include <fmt/format.h>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/content/field_bounds.h"
#include "platform/content/read_context.h"
#include "platform/scene/check.h"
#include "platform/scene/component.h"

namespace engine {

namespace detail {
/// True when two values of a field are the same (field_equality.h).
template <class M>
bool SameValue(const M& a, const M& b, const TypeRegistry& registry);
}  // namespace detail

/// One field of a registered type, by the name content files use.
struct FieldInfo {
    std::string name;
    std::function<void(void* object, const nlohmann::json& value, ReadContext& context)> read;
    nlohmann::json (*schema)(const TypeRegistry& registry) = nullptr;
    /// Whether two objects of the type hold the same value in this field (a
    /// copy and its original); empty for a field written through a setter.
    std::function<bool(const void* a, const void* b, const TypeRegistry& registry)> same;
    std::optional<FieldBounds> bounds;  ///< numbers only: the range `read` enforces
    /// The field's schema, its bounds included.
    nlohmann::json Schema(const TypeRegistry& registry) const;
};

/// Lets a type's check report bad data after its fields are read and bound.
class CheckReport {
public:
    virtual ~CheckReport() = default;
    /// An error at `field` of the checked value (a JSON pointer below it, "pools/1").
    virtual void Error(std::string_view field, std::string message) = 0;
};

enum class TypeKind { Component, Record };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::function<std::unique_ptr<Component>()> makeComponent;  ///< components only
    std::function<std::shared_ptr<void>()> makeRecord;          ///< records only
    bool (*isInstance)(const Component& component) = nullptr;   ///< components only
    /// Optional check of the whole value once its references are bound.
    std::function<void(const void* object, CheckReport& report)> check;
    /// Records loaded as assets, optional: builds what the record derives from its fields
    /// (a clip's samples) once it was read and checked without error.
    std::function<void(void* object)> finish;

    const FieldInfo* FindField(std::string_view field) const;
    /// Reads the members of the JSON object `written` into `object`; keys in `skip` are left to the caller.
    /// Unknown keys are errors.
    void ReadFields(void* object, const nlohmann::json& written, ReadContext& context,
                    std::initializer_list<std::string_view> skip = {}) const;
};

struct EnumInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<std::pair<std::string, long long>> members;  ///< in declaration order
};

class TypeRegistry {
public:
    /// Names a component never gives a field: the file format uses them.
    static bool IsReservedField(std::string_view name) { return name == "type" || name == "enabled"; }

    template <class T>
    class Builder {
    public:
        explicit Builder(TypeInfo& info) : info_(info) {}
        /// A field stored in member `member` of `T` (or of a base of `T`).
        template <class M, class C>
        Builder& Field(std::string name, M C::*member) {
            static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type");
            BR_CHECK((info_.kind != TypeKind::Component || !IsReservedField(name)) &&
                     !info_.FindField(name) && "field names are unique, and a component's are not reserved");
            info_.fields.push_back(
                FieldInfo{std::move(name),
                          [member](void* object, const nlohmann::json& value, ReadContext& context) {
                              FieldCodec<M>::Read(value, static_cast<T*>(object)->*member, context);
                          },
                          &FieldCodec<M>::Schema,
                          [member](const void* a, const void* b, const TypeRegistry& registry) {
                              return detail::SameValue(static_cast<const T*>(a)->*member,
                                                       static_cast<const T*>(b)->*member, registry);
                          },
                          std::nullopt});
            return *this;
        }
        /// A numeric field that only accepts values within `bounds`; the schema states them too.
        template <class M, class C>
        Builder& Field(std::string name, M C::*member, FieldBounds bounds) {
            static_assert(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>, "bounds are for numbers");
            Field(std::move(name), member);
            FieldInfo& field = info_.fields.back();
            field.bounds = bounds;
            field.read = [member, bounds](void* object, const nlohmann::json& value, ReadContext& context) {
                M read{};
                if (!ReadInBounds(value, read, bounds, context)) return;
                static_cast<T*>(object)->*member = read;
            };
            return *this;
        }
        /// A field of type `V` written through `set(object, value, context)`, for a
        /// value the type keeps private because its setter upholds a rule. `set`
        /// runs only when the value was read without error.
        template <class V, class Set>
        Builder& Setter(std::string name, Set set) {
            BR_CHECK((info_.kind != TypeKind::Component || !IsReservedField(name)) &&
                     !info_.FindField(name) && "field names are unique, and a component's are not reserved");
            info_.fields.push_back(
                FieldInfo{std::move(name),
                          [set](void* object, const nlohmann::json& value, ReadContext& context) {
                              V read{};
                              const std::size_t errorsBefore = context.errors.size();
                              FieldCodec<V>::Read(value, read, context);
                              if (context.errors.size() == errorsBefore)
                                  set(*static_cast<T*>(object), std::move(read), context);
                          },
                          &FieldCodec<V>::Schema, nullptr, std::nullopt});
            return *this;
        }
        /// Records loaded as assets: builds derived data once the asset is read and checked
        /// without error. A record written inline in a field is not finished.
        Builder& Finish(std::function<void(T&)> finish) {
            info_.finish = [finish = std::move(finish)](void* object) { finish(*static_cast<T*>(object)); };
            return *this;
        }
        /// A check of the whole value (duplicate tags, ranges) once its references are bound.
        Builder& Check(std::function<void(const T&, CheckReport&)> check) {
            info_.check = [check = std::move(check)](const void* object, CheckReport& report) {
                check(*static_cast<const T*>(object), report);
            };
            return *this;
        }

    private:
        template <class M>
        static bool ReadInBounds(const nlohmann::json& value, M& out, const FieldBounds& bounds,
                                 ReadContext& context) {
            const std::size_t errorsBefore = context.errors.size();
            FieldCodec<M>::Read(value, out, context);
            if (context.errors.size() != errorsBefore) return false;
            if (bounds.Contains(double(out))) return true;
            context.Error(fmt::format("expected {}, found {}", bounds.Describe(), out));
            return false;
        }
        TypeInfo& info_;
    };

    /// Registers component type `T` (default-constructible) under `name`.
    template <class T>
    Builder<T> AddComponent(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
        TypeInfo& info = Add(std::move(name), TypeKind::Component, typeid(T));
        info.makeComponent = [] { return std::make_unique<T>(); };
        info.isInstance = [](const Component& component) {
            return dynamic_cast<const T*>(&component) != nullptr;
        };
        return Builder<T>(info);
    }
    /// Registers a plain record `T`: a field value, or an asset (`"asset:NAME"`).
    template <class T>
    Builder<T> AddRecord(std::string name) {
        static_assert(std::is_default_constructible_v<T>);
        TypeInfo& info = Add(std::move(name), TypeKind::Record, typeid(T));
        info.makeRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        return Builder<T>(info);
    }
    /// Registers enumeration `E`; files write its members by name.
    template <class E>
    void AddEnum(std::string name, std::initializer_list<std::pair<const char*, E>> members) {
        static_assert(std::is_enum_v<E>);
        EnumInfo info{std::move(name), typeid(E), {}};
        for (auto [memberName, value] : members)
            info.members.emplace_back(memberName, static_cast<long long>(value));
        AddEnumInfo(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
    const std::vector<EnumInfo>& enums() const { return enums_; }
    /// Registered name of a type or enumeration, or "" when unregistered.
    std::string NameOf(std::type_index type) const;

private:
    TypeInfo& Add(std::string name, TypeKind kind, std::type_index type);
    void AddEnumInfo(EnumInfo info);

    std::vector<std::unique_ptr<TypeInfo>> types_;  // registration order; pointers stay put
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::vector<EnumInfo> enums_;
};

}  // namespace engine

#include "platform/content/field_codec.h"
#include "platform/content/field_equality.h"
