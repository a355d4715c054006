#include "core/update_list.h"

#include <algorithm>

namespace game {

void UpdateList::Remove(const MonoCached& component) {
    // A component is listed at most once (the engine never enables it twice in
    // a row), so its first occurrence is its only one; searching from the back
    // keeps unloading a scene, which tears objects down newest first, cheap.
    const auto found = std::find(entries_.rbegin(), entries_.rend(), &component);
    if (found == entries_.rend()) return;
    const std::ptrdiff_t index = std::ptrdiff_t(entries_.rend() - found) - 1;
    entries_.erase(entries_.begin() + index);
    // The entry behind the removed one slides into its index: step the cursor
    // back so the walk's next step lands on it instead of jumping over it.
    if (walking_ && index <= cursor_) --cursor_;
}

int UpdateList::Count(const MonoCached& component) const {
    return int(std::count(entries_.begin(), entries_.end(), &component));
}

}  // namespace game
