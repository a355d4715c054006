#pragma once
// Whether two values of a registered field are the same: by their own `==`
// where they have one, item by item for lists, and field by field for
// registered records that have none. Lets a test prove that copying a
// component keeps every field a content file can set.

#include <concepts>
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "platform/content/type_registry.h"

namespace engine::detail {

template <class T>
inline constexpr bool kIsVector = false;
template <class T, class A>
inline constexpr bool kIsVector<std::vector<T, A>> = true;

template <class M>
bool SameValue(const M& a, const M& b, const TypeRegistry& registry) {
    if constexpr (kIsVector<M>) {
        // Before `==`: a list's `==` is declared for every item type, comparable or not.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameValue(a[i], b[i], registry)) return false;
        return true;
    } else if constexpr (std::equality_comparable<M>) {
        return a == b;
    } else {
        const TypeInfo* info = registry.Find(typeid(M));
        if (!info) return false;  // nothing says what its value is
        for (const FieldInfo& field : info->fields)
            if (!field.same || !field.same(&a, &b, registry)) return false;
        return true;
    }
}

}  // namespace engine::detail
