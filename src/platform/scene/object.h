#pragma once
// Base of everything the scene owns (objects and components), and the table of
// live objects behind checked handles.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// A slot in the live-object table: a handle is valid while its generation matches.
struct ObjectId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  ///< 0 never names a live object
    friend bool operator==(ObjectId, ObjectId) = default;
};

/// Something a handle can point at. Registers itself while alive.
class Object {
public:
    Object();
    Object(const Object& other);  ///< a copy is a new object with a new id
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::string name;  ///< shown in logs and used by path lookups

    ObjectId id() const { return id_; }

    /// The live object behind `id`, or null once it is destroyed.
    static Object* Resolve(ObjectId id);

private:
    ObjectId id_;
};

/// Where the parts of a template and their copies meet while the template is
/// copied (World::Instantiate). It knows the id of every part's copy before
/// that copy is made, components included, so a reference copied into a copy
/// is pointed at its target's copy at once and nothing is fixed up later.
///
/// It is handed to each component copy (Component::Clone) and consulted only
/// while that copy is made: a handle copied anywhere else keeps its target.
class RemapContext {
public:
    RemapContext() = default;
    RemapContext(const RemapContext&) = delete;
    RemapContext& operator=(const RemapContext&) = delete;
    /// Gives back the ids reserved for copies that were never made.
    ~RemapContext();

    /// `copy` is the copy of `original` (objects and transforms, made first).
    void Add(ObjectId original, ObjectId copy);
    /// Reserves the id that the copy of `original`, made later, takes.
    void Reserve(ObjectId original);
    /// The id of the copy of `id`, or `id` when it is not a part of the template.
    ObjectId Map(ObjectId id) const;

    /// Makes `context` the one consulted by the copies made while this lives.
    class Scope {
    public:
        explicit Scope(const RemapContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const RemapContext* outer_;
    };

    /// The context of the copy being made now, or null.
    static const RemapContext* Current() { return current_; }

private:
    static std::uint64_t Key(ObjectId id) { return (std::uint64_t(id.slot) << 32) | id.generation; }
    static inline const RemapContext* current_ = nullptr;  // objects live on the main thread only

    std::unordered_map<std::uint64_t, ObjectId> copies_;  // original → copy (or the id reserved for it)
    std::vector<ObjectId> reserved_;
};

}  // namespace engine
