/*
 * Flattens scenes, save keys and named values into one list of parts and hashes it. A parent is
 * listed before its children, which lets AddObject build a child's identity from the parent's and
 * lets DisplayName climb back up. Hash depends on order, so two snapshots compare only when they
 * are filled by the same Add calls in the same order, after Clear.
 */
#include "platform/replay/state_snapshot.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "platform/replay/fnv_hash.h"
#include "platform/scene/scene.h"

namespace engine {
namespace {

/// How many siblings before `siblings[index]` carry its name. Siblings of one
/// name are few except in pools, and a checkpoint comes once a second.
std::uint32_t EarlierNamesakes(const std::vector<Transform*>& siblings, std::size_t index) {
    const std::string& name = siblings[index]->gameObject().name;
    std::uint32_t count = 0;
    // Inactive siblings count too, so hiding the first of three namesakes leaves the others at 1
    // and 2.
    for (std::size_t i = 0; i < index; ++i)
        if (siblings[i]->gameObject().name == name) ++count;
    return count;
}

// Local values only: moving a parent changes its own digest and not those of the objects below it.
std::uint64_t DigestOf(const Transform& transform) {
    const glm::vec3 position = transform.localPosition();
    const glm::quat rotation = transform.localRotation();
    const glm::vec3 scale = transform.localScale();
    FnvHash hash;
    for (float value : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w,
                        scale.x, scale.y, scale.z})
        hash.Float(value);
    return hash.value();
}

// Feeds in the same text SegmentName appends, nothing for 0 and [2] for 2; the two must stay in
// step.
void HashDuplicate(FnvHash& hash, std::uint32_t duplicate) {
    if (duplicate == 0) return;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, duplicate).ptr;
    hash.Text("[").Text(std::string_view(digits, std::size_t(end - digits))).Text("]");
}

}  // namespace

std::uint64_t DigestOf(const PreferenceValue& value) {
    FnvHash hash;
    // The type goes in first, so int 0 and float 0 do not hash the same bytes.
    hash.Byte(std::uint8_t(value.index()));
    if (const int* number = std::get_if<int>(&value)) hash.U32(std::uint32_t(*number));
    if (const float* real = std::get_if<float>(&value)) hash.Float(*real);
    if (const std::string* text = std::get_if<std::string>(&value)) hash.Text(*text);
    return hash.value();
}

std::string StateSnapshot::SegmentName(std::string_view name, std::uint32_t duplicate) {
    return duplicate == 0 ? std::string(name) : fmt::format("{}[{}]", name, duplicate);
}

std::uint64_t StateSnapshot::TopIdentity(PartKind kind, std::string_view name) {
    // The kind keeps a scene and a save key of the same name apart.
    return FnvHash().Byte(std::uint8_t(kind)).Text(name).value();
}

std::uint64_t StateSnapshot::ChildIdentity(std::uint64_t parent, std::string_view name,
                                           std::uint32_t duplicate) {
    // Seeding with the parent's identity brings in the whole path without building its text.
    FnvHash hash(parent);
    hash.Text("/").Text(name);
    HashDuplicate(hash, duplicate);
    return hash.value();
}

void StateSnapshot::Clear() {
    parts_.clear();
    scenePart_ = kNoPart;
}

void StateSnapshot::AddWorld(World& world) {
    AddScene(world.activeScene(), true);
    AddScene(world.persistentScene(), false);
}

void StateSnapshot::AddScene(Scene& scene, bool setActivePart) {
    const auto scenePart = std::uint32_t(parts_.size());
    if (setActivePart) scenePart_ = scenePart;
    StatePart part;
    part.kind = PartKind::Scene;
    part.name = scene.name();
    part.identity = TopIdentity(PartKind::Scene, scene.name());
    part.digest = FnvHash().Byte(scene.isLoaded()).U32(std::uint32_t(scene.buildIndex())).value();
    parts_.push_back(part);
    // Depth first in sibling order, with a stack of our own: a deep hierarchy
    // cannot run the walk out of call stack.
    pending_.clear();
    PushActiveChildren(scene.rootTransforms(), scenePart);
    while (!pending_.empty()) {
        // A copy, because the entry is popped and the pushes below may move the vector.
        const Pending next = pending_.back();
        pending_.pop_back();
        const auto position = std::uint32_t(parts_.size());
        AddObject(*next.transform, next.parent, next.duplicate);
        PushActiveChildren(next.transform->children(), position);
    }
}

void StateSnapshot::PushActiveChildren(const std::vector<Transform*>& children, std::uint32_t parent) {
    // Pushed last to first, so the stack gives back A, B, C in sibling order, with A's subtree
    // before B. An inactive child is not pushed, so nothing below it is visited.
    for (std::size_t i = children.size(); i-- > 0;)
        if (children[i]->gameObject().activeInHierarchy())
            pending_.push_back({children[i], parent, EarlierNamesakes(children, i)});
}

void StateSnapshot::AddObject(const Transform& transform, std::uint32_t parent, std::uint32_t duplicate) {
    StatePart part;
    part.kind = PartKind::Object;
    part.parent = parent;
    part.name = transform.gameObject().name;
    part.duplicate = duplicate;
    part.identity = ChildIdentity(parts_[parent].identity, part.name, duplicate);
    part.digest = DigestOf(transform);
    parts_.push_back(part);
}

bool StateSnapshot::AddPreferences(const PreferenceStore& store) {
    keys_.clear();
    // Keeps pointers to the values, not copies, so they must stay in place in the store until the
    // loop below has digested them.
    const bool listed = store.ForEachValue(
        [this](std::string_view key, const PreferenceValue& value) { keys_.emplace_back(key, &value); });
    std::sort(keys_.begin(), keys_.end());
    for (const auto& [key, value] : keys_) {
        StatePart part;
        part.kind = PartKind::Preference;
        part.name = key;
        part.identity = TopIdentity(PartKind::Preference, key);
        part.digest = DigestOf(*value);
        parts_.push_back(part);
    }
    return listed;
}

// Names should be unique: two values of the same name share an identity, and ReplayWriter then
// lists only the first.
void StateSnapshot::AddValue(std::string_view name, std::int64_t value) {
    StatePart part;
    part.kind = PartKind::Value;
    part.name = name;
    part.identity = TopIdentity(PartKind::Value, name);
    part.digest = FnvHash().U64(std::uint64_t(value)).value();
    parts_.push_back(part);
}

std::string StateSnapshot::DisplayName(std::size_t index) const {
    std::string name = SegmentName(parts_[index].name, parts_[index].duplicate);
    // A scene, key or value has no parent, so its name stands alone.
    for (std::uint32_t up = parts_[index].parent; up != kNoPart; up = parts_[up].parent)
        name = SegmentName(parts_[up].name, parts_[up].duplicate) + "/" + name;
    return name;
}

std::uint64_t StateSnapshot::Hash() const {
    FnvHash hash;
    for (const StatePart& part : parts_) hash.U64(part.identity).U64(part.digest);
    return hash.value();
}

}  // namespace engine
