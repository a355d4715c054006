#pragma once
// The state a replay compares, taken after a frame: every loaded scene with
// the local transform of each of its active objects, every key of the save,
// and the named values the program adds. Each part has an identity (a hash
// of its kind and full name, the same in every run) and a 64-bit digest of
// its value; the state hash runs over both, in the order the parts were met.
//
// Objects are named by their path from the scene ("Level1/Route/Point1/Enemy");
// the n-th later sibling with the same name gets "[n]" appended, so paths
// stay unique. Taking a snapshot allocates nothing once its vectors have
// grown to the size of the scene. Names are views into the world and the
// store: a snapshot is read before the next frame changes either.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/preference_store.h"
#include "platform/replay/replay_data.h"
#include "platform/scene/world.h"

namespace engine {

/// One part of the state as a snapshot holds it.
struct StatePart {
    std::uint64_t identity = 0;
    std::uint64_t digest = 0;
    std::uint32_t parent = kNoPart;  ///< position in the snapshot of the part it hangs under
    PartKind kind = PartKind::Object;
    std::string_view name;        ///< the object's own name, the key, the value's name
    std::uint32_t duplicate = 0;  ///< for an object: earlier siblings of the same name
};

class StateSnapshot {
public:
    /// Empties the snapshot, keeping its capacity.
    void Clear();
    /// The active scene, then the objects kept across loads, each with its active objects depth first.
    void AddWorld(World& world);
    /// Every key of `store`, sorted by key. False when the store cannot list its keys.
    bool AddPreferences(const PreferenceStore& store);
    /// A named value of the program's own (a flag, a balance).
    void AddValue(std::string_view name, std::int64_t value);

    const std::vector<StatePart>& parts() const { return parts_; }
    /// The state hash: every part's identity and full digest, in order.
    std::uint64_t Hash() const;
    /// Position of the active scene's part (the first part AddWorld adds), or kNoPart.
    std::uint32_t scenePart() const { return scenePart_; }
    /// Full name of the part at `index`: "Level1/Route/Enemy[1]" for an object, the key or the value's name.
    std::string DisplayName(std::size_t index) const;

    /// A part's own name as it is written to a replay ("Enemy[1]").
    static std::string SegmentName(std::string_view name, std::uint32_t duplicate);
    /// The identity of a part at the top (a scene, a key, a value) named `name`.
    static std::uint64_t TopIdentity(PartKind kind, std::string_view name);
    /// The identity of an object named `name` (the `duplicate`-th of that name) below the part `parent`.
    static std::uint64_t ChildIdentity(std::uint64_t parent, std::string_view name, std::uint32_t duplicate);

private:
    void AddScene(Scene& scene, bool setActivePart);
    void AddObject(const Transform& transform, std::uint32_t parent, std::uint32_t duplicate);
    void PushActiveChildren(const std::vector<Transform*>& children, std::uint32_t parent);

    struct Pending {
        const Transform* transform;
        std::uint32_t parent;
        std::uint32_t duplicate;
    };
    std::vector<StatePart> parts_;
    std::vector<std::pair<std::string_view, const PreferenceValue*>> keys_;  // reused by AddPreferences
    std::vector<Pending> pending_;                                           // reused by AddScene's walk
    std::uint32_t scenePart_ = kNoPart;
};

/// The 64-bit digest of a save value: its kind and its bits.
std::uint64_t DigestOf(const PreferenceValue& value);

}  // namespace engine
