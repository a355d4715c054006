/*
 * Carries a save from a store to a plain list and back, keeping each value's type.
 */
#include "platform/replay/save_snapshot.h"

#include <algorithm>

namespace engine {

std::optional<std::vector<SavedValue>> TakeSaveSnapshot(const PreferenceStore& store) {
    std::vector<SavedValue> save;
    const bool listed = store.ForEachValue([&](std::string_view key, const PreferenceValue& value) {
        save.push_back({std::string(key), value});
    });
    // A partial list is dropped, so the caller can tell a store that cannot be listed from an
    // empty one, which gives an empty list.
    if (!listed) return std::nullopt;
    // Equal saves give equal lists, whatever order the store walks its keys in.
    std::sort(save.begin(), save.end(),
              [](const SavedValue& a, const SavedValue& b) { return a.key < b.key; });
    return save;
}

std::unique_ptr<PreferenceStore> RestoreSaveSnapshot(const std::vector<SavedValue>& save) {
    std::unique_ptr<PreferenceStore> store = PreferenceStore::InMemory();
    for (const SavedValue& saved : save) {
        // The variant holds one type at a time, so just one of these three setters runs per value.
        if (const int* number = std::get_if<int>(&saved.value)) store->SetInt(saved.key, *number);
        if (const float* real = std::get_if<float>(&saved.value)) store->SetFloat(saved.key, *real);
        if (const std::string* text = std::get_if<std::string>(&saved.value))
            store->SetString(saved.key, *text);
    }
    store->Commit();
    return store;
}

}  // namespace engine
