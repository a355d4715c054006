#pragma once
// Finds objects by path ("Route/Point1/Stand") the way Scene::Find and
// Transform::Find do, with each level's names indexed on first use: a file
// whose thousands of references name thousands of siblings binds in linear
// time, where a scan per reference would be quadratic.

#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Transform;

class ObjectPathIndex {
public:
    /// What `scene.Find(path)` finds: the first root of that name below which the rest of the path leads.
    GameObject* FindFromRoots(const Scene& scene, std::string_view path);
    /// What `from.Find(path)` finds: at each level the first child of that name; "" is `from` itself.
    const Transform* FindBelow(const Transform& from, std::string_view path);

private:
    using Names = std::unordered_map<std::string_view, std::vector<const Transform*>>;
    /// The objects of `list` by name, in list order; built once per list.
    const Names& NamesOf(const std::vector<Transform*>& list);

    std::unordered_map<const std::vector<Transform*>*, Names> names_;
};

}  // namespace engine
