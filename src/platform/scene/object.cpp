#include "platform/scene/object.h"

#include <cassert>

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

    void Unregister(ObjectId id) {
        Slot& slot = slots[id.slot];
        assert(slot.generation == id.generation);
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
Object::Object(const Object& other) : name(other.name), id_(Table().Register(this)) {}
Object::~Object() { Table().Unregister(id_); }

Object* Object::Resolve(ObjectId id) {
    const auto& slots = Table().slots;
    if (id.slot >= slots.size()) return nullptr;
    const Slot& slot = slots[id.slot];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace engine
