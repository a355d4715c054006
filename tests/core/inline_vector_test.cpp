// A list whose first items live inside it: order and contents on both sides of its inline part.

#include <gtest/gtest.h>

#include <vector>

#include "core/inline_vector.h"

namespace game::testing {
namespace {

TEST(InlineVector, KeepsOrderAcrossItsInlinePartAndAfterBeingReused) {
    InlineVector<int, 4> list;
    for (int count : {0, 3, 4, 5, 11, 2}) {
        std::vector<int> items;
        for (int i = 0; i < count; ++i) items.push_back(100 * count + i);
        list.assign(items);
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), items) << count << " items";
        EXPECT_EQ(list.size(), items.size()) << count << " items";
    }
    list.clear();
    EXPECT_TRUE(list.empty());
    list.push_back(7);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), std::vector<int>{7});
}

}  // namespace
}  // namespace game::testing
