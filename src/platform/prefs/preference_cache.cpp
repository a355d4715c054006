/*
 * Keeps preference values in a hash map and tracks which entries differ from the last commit.
 * Setters find or create an entry, skip the write if the same type and value are already there,
 * and otherwise list the entry once in `changes_`. Deleting leaves an empty entry behind so that a
 * commit can still see the key, and `ForgetChanges` erases it afterwards. Readers go through
 * `Find`, which treats empty entries as absent.
 */
#include "platform/prefs/preference_cache.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace engine {
namespace {

// Bitwise, so that storing -0.0 over 0.0 (or a NaN over itself) still counts as a change.
bool SameFloat(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

int PreferenceCache::GetInt(std::string_view key, int fallback) const {
    const PreferenceValue* value = Find(key);
    // Types are never converted: a key holding the string "5" gives the fallback here.
    const int* held = value ? std::get_if<int>(value) : nullptr;
    return held ? *held : fallback;
}

float PreferenceCache::GetFloat(std::string_view key, float fallback) const {
    const PreferenceValue* value = Find(key);
    const float* held = value ? std::get_if<float>(value) : nullptr;
    return held ? *held : fallback;
}

std::string PreferenceCache::GetString(std::string_view key, std::string_view fallback) const {
    const PreferenceValue* value = Find(key);
    const std::string* held = value ? std::get_if<std::string>(value) : nullptr;
    return held ? *held : std::string(fallback);
}

void PreferenceCache::SetInt(std::string_view key, int value) {
    Change& change = FindOrAdd(key);
    PreferenceValue& stored = change.second.value;
    // A new or deleted entry holds no int, so storing 0 in it still counts as a change.
    if (const int* held = std::get_if<int>(&stored); held && *held == value) return;
    stored = value;
    MarkChanged(change);
}

void PreferenceCache::SetFloat(std::string_view key, float value) {
    Change& change = FindOrAdd(key);
    PreferenceValue& stored = change.second.value;
    if (const float* held = std::get_if<float>(&stored); held && SameFloat(*held, value)) return;
    stored = value;
    MarkChanged(change);
}

void PreferenceCache::SetString(std::string_view key, std::string_view value) {
    Change& change = FindOrAdd(key);
    PreferenceValue& stored = change.second.value;
    if (std::string* held = std::get_if<std::string>(&stored)) {
        if (*held == value) return;
        held->assign(value);  // reuses the string's capacity
    } else {
        stored.emplace<std::string>(value);
    }
    MarkChanged(change);
}

bool PreferenceCache::HasKey(std::string_view key) const { return Find(key) != nullptr; }

PreferenceKind PreferenceCache::KindOf(std::string_view key) const {
    const PreferenceValue* value = Find(key);
    if (!value) return PreferenceKind::None;
    if (std::holds_alternative<int>(*value)) return PreferenceKind::Int;
    if (std::holds_alternative<float>(*value)) return PreferenceKind::Float;
    // `Find` has already ruled out the empty state, leaving only a string.
    return PreferenceKind::String;
}

void PreferenceCache::DeleteKey(std::string_view key) {
    auto found = entries_.find(key);
    if (found == entries_.end() || std::holds_alternative<std::monostate>(found->second.value)) return;
    // The entry must stay in the map, because `changes_` may already point to it and the commit
    // needs its key.
    found->second.value = std::monostate{};
    MarkChanged(*found);
}

void PreferenceCache::DeleteAll() {
    entries_.clear();
    // Must be emptied along with the map, whose entries it points into. Keys set from here on are
    // listed anew, to be written after the wipe.
    changes_.clear();
    clearAllPending_ = true;
}

void PreferenceCache::ReserveKeys(std::span<const std::string_view> keys) {
    // An absent key is an entry holding no value: it reads as absent, and
    // setting it fills the entry in place.
    for (std::string_view key : keys)
        if (entries_.find(key) == entries_.end()) entries_.emplace(std::string(key), Entry{});
    // An entry is listed at most once, so the list needn't grow until further keys are added.
    changes_.reserve(entries_.size());
}

bool PreferenceCache::ForEachValue(const ValueVisitor& visit) const {
    // The visitor must not add keys, since a rehash would invalidate this iteration.
    for (const auto& [key, entry] : entries_)
        if (!std::holds_alternative<std::monostate>(entry.value)) visit(key, entry.value);
    return true;
}

void PreferenceCache::Load(std::string key, PreferenceValue value) {
    // Clears the changed flag without touching `changes_`, so the key must not be listed there at
    // this point.
    entries_.insert_or_assign(std::move(key), Entry{std::move(value), false});
}

void PreferenceCache::ForgetChanges() {
    for (Change* change : changes_) {
        change->second.changed = false;
        if (std::holds_alternative<std::monostate>(change->second.value)) {
            // Erasing by iterator means the key, which lives inside the entry, is not read once
            // the entry is gone. Reserved keys that were never set are not listed and so remain.
            entries_.erase(entries_.find(change->first));
        }
    }
    changes_.clear();
    clearAllPending_ = false;
}

const PreferenceValue* PreferenceCache::Find(std::string_view key) const {
    auto found = entries_.find(key);
    if (found == entries_.end() || std::holds_alternative<std::monostate>(found->second.value))
        return nullptr;
    return &found->second.value;
}

PreferenceCache::Change& PreferenceCache::FindOrAdd(std::string_view key) {
    auto found = entries_.find(key);
    // This may be a deleted entry still awaiting commit; setting it again reuses its place in the
    // list.
    if (found != entries_.end()) return *found;
    return *entries_.emplace(std::string(key), Entry{}).first;
}

void PreferenceCache::MarkChanged(Change& change) {
    // Setting a key to 1 and then 2 lists it once, and the commit sees only 2.
    if (change.second.changed) return;
    change.second.changed = true;
    changes_.push_back(&change);
}

}  // namespace engine
