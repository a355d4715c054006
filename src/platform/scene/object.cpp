#include "platform/scene/object.h"

#include <utility>
#include <vector>

#include "platform/scene/check.h"

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Objects live on the main thread only, so the table needs no lock.
struct ObjectTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: a default id resolves to null
    std::vector<std::uint32_t> freeSlots;

    ObjectId Register(Object* object) {
        std::uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = std::uint32_t(slots.size());
            slots.push_back(Slot{});
        }
        slots[slot].object = object;
        return ObjectId{slot, slots[slot].generation};
    }

    /// Binds `object` to an id reserved for it (registered with no object); false if `id` is not one.
    bool Claim(ObjectId id, Object* object) {
        if (id.slot >= slots.size()) return false;
        Slot& slot = slots[id.slot];
        if (slot.generation != id.generation || slot.object) return false;
        slot.object = object;
        return true;
    }

    /// The id for a copy of the object `original`: the one reserved for it by
    /// the template copy under way, else a fresh one.
    ObjectId RegisterCopy(Object* object, ObjectId original) {
        if (const RemapContext* context = RemapContext::Current()) {
            const ObjectId reserved = context->Map(original);
            if (reserved != original && Claim(reserved, object)) return reserved;
        }
        return Register(object);
    }

    void Unregister(ObjectId id) {
        Slot& slot = slots[id.slot];
        BR_CHECK(slot.generation == id.generation);
        slot.object = nullptr;
        if (++slot.generation == 0) slot.generation = 1;
        freeSlots.push_back(id.slot);
    }
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

}  // namespace

Object::Object() : id_(Table().Register(this)) {}
Object::Object(const Object& other) : name(other.name), id_(Table().RegisterCopy(this, other.id_)) {}
Object::~Object() { Table().Unregister(id_); }

Object* Object::Resolve(ObjectId id) {
    const auto& slots = Table().slots;
    if (id.slot >= slots.size()) return nullptr;
    const Slot& slot = slots[id.slot];
    return slot.generation == id.generation ? slot.object : nullptr;
}

RemapContext::~RemapContext() {
    for (ObjectId copy : reserved_)
        if (Object::Resolve(copy) == nullptr) Table().Unregister(copy);
}

void RemapContext::Add(ObjectId original, ObjectId copy) { copies_[Key(original)] = copy; }

void RemapContext::Reserve(ObjectId original) {
    const ObjectId copy = Table().Register(nullptr);
    copies_[Key(original)] = copy;
    reserved_.push_back(copy);
}

ObjectId RemapContext::Map(ObjectId id) const {
    auto found = copies_.find(Key(id));
    return found == copies_.end() ? id : found->second;
}

RemapContext::Scope::Scope(const RemapContext& context) : outer_(std::exchange(current_, &context)) {}
RemapContext::Scope::~Scope() { current_ = outer_; }

}  // namespace engine
