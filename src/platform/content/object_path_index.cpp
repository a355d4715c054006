/*
 * Resolves slash-separated object paths through maps from name to objects, one map per sibling
 * list, filled when a path first reaches that list. A map is keyed by the list's address and holds
 * views of the names, so a rename, addition or removal after indexing goes unnoticed.
 */
#include "platform/content/object_path_index.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace engine {

namespace {

/// Splits "a/b/c" into "a" and "b/c" (the rest is empty at the last name).
std::string_view TakeFirst(std::string_view& path) {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    return first;
}

}  // namespace

const ObjectPathIndex::Names& ObjectPathIndex::NamesOf(const std::vector<Transform*>& list) {
    auto [found, added] = names_.try_emplace(&list);
    if (added)
        for (const Transform* item : list) found->second[item->gameObject().name].push_back(item);
    return found->second;
}

const Transform* ObjectPathIndex::FindBelow(const Transform& from, std::string_view path) {
    const Transform* current = &from;
    while (current && !path.empty()) {
        const Names& children = NamesOf(current->children());
        auto named = children.find(TakeFirst(path));
        // No backtracking: a later sibling of the same name is not tried when the first one lacks
        // the rest of the path.
        current = named == children.end() ? nullptr : named->second.front();
    }
    return current;
}

GameObject* ObjectPathIndex::FindFromRoots(const Scene& scene, std::string_view path) {
    std::string_view rest = path;
    // This reference stays valid while FindBelow indexes more levels, since unordered_map never
    // moves its elements.
    const Names& roots = NamesOf(scene.rootTransforms());
    auto named = roots.find(TakeFirst(rest));
    if (named == roots.end()) return nullptr;
    // With two roots "A" of which just the second has a child "B", "A/B" fails below the first and
    // is found below the second.
    for (const Transform* root : named->second) {
        if (path.find('/') == std::string_view::npos) return &root->gameObject();
        if (const Transform* found = FindBelow(*root, rest)) return &found->gameObject();
    }
    return nullptr;
}

}  // namespace engine
