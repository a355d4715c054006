#pragma once
// What a field reader sees while it turns a JSON value into a field: the
// registry, where the value sits (file and JSON pointer) for error messages,
// and the resolver of assets, templates and object references.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/content/content_error.h"

namespace engine {

class GameObject;
class TypeRegistry;
struct TypeInfo;

/// Reads a field of type `T` from JSON and describes it in the schema; see field_codec.h.
template <class T, class Enable = void>
struct FieldCodec;

/// A reference to an object of the same file, bound once every object of the file exists.
struct PendingReference {
    void* handle = nullptr;  ///< the Handle<T> to fill
    /// Points the handle at `target` (or at its component `named`); false with `why` when it cannot.
    bool (*bind)(void* handle, GameObject& target, const TypeInfo* named, const TypeRegistry& registry,
                 std::string& why) = nullptr;
    std::string path;       ///< object path within the file ("Route/Point1/Stand")
    std::string component;  ///< registered type after '#', or empty
    std::string_view file;  ///< the builder's name of the file; lives as long as the build
    std::string pointer;
    GameObject* scope = nullptr;  ///< where the path starts; null: at the scene's roots
};

/// Finds assets and templates by name while content is read.
class ContentResolver {
public:
    virtual ~ContentResolver() = default;
    /// The asset `name` of type `type`, loading it on first use; null with an error in `errors`.
    virtual std::shared_ptr<void> FindAsset(std::string_view name, std::type_index type,
                                            std::string_view file, std::string_view pointer,
                                            ContentErrors& errors) = 0;
    /// The copy source of template `name`; null with an error in `errors`.
    virtual GameObject* FindTemplate(std::string_view name, std::string_view file, std::string_view pointer,
                                     ContentErrors& errors) = 0;
};

class ReadContext {
public:
    /// `file` must outlive the context.
    ReadContext(const TypeRegistry& registry, ContentErrors& errors, ContentResolver& resolver,
                std::string_view file)
        : registry(registry), errors(errors), resolver(resolver), file(file) {}

    const TypeRegistry& registry;
    ContentErrors& errors;
    ContentResolver& resolver;
    std::string_view file;  ///< the file being read, as errors name it
    std::string pointer;    ///< JSON pointer of the value being read
    /// Where object references go; null where they are not allowed (assets are shared by scenes).
    std::vector<PendingReference>* references = nullptr;
    GameObject* scope = nullptr;  ///< start of object paths read now; null: the scene's roots

    /// Records an error at the current pointer.
    void Error(std::string message) { errors.Add(file, pointer, std::move(message)); }

    /// Descends into a key or an index for as long as it lives.
    class Step {
    public:
        Step(ReadContext& context, std::string_view key) : context_(context), size_(context.pointer.size()) {
            AppendPointerToken(context.pointer, key);
        }
        Step(ReadContext& context, std::size_t index) : context_(context), size_(context.pointer.size()) {
            context.pointer += '/';
            context.pointer += std::to_string(index);
        }
        ~Step() { context_.pointer.resize(size_); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        ReadContext& context_;
        std::size_t size_;
    };
};

/// "a string", "a number", ... and a short quote of the value, for "expected X, found Y".
std::string DescribeJson(const nlohmann::json& value);

}  // namespace engine
