#pragma once
// Base of everything the scene owns (objects and components), and the table of
// live objects behind checked handles.

#include <cstdint>
#include <string>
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

}  // namespace engine
