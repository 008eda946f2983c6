// QMFxNodeSummary: which ids a node block holds, for dense numberings (a bit
// per id of the range) and sparse ones (a sorted copy), at the range's edges.

#include "QMFxNodeSummary.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace test_QMFxNodeSummary {

namespace {

TEST(QMFxNodeSummary, HoldsExactlyTheIdsOfTheBlock)
{
    struct Numbering {
        const char* what;
        std::vector<int> ids;
        std::vector<int> others;  // ids the block does not hold
    };
    std::vector<int> dense;
    for (int id = 1; id <= 5000; ++id)
        if (id != 77) dense.push_back(id);
    const std::vector<Numbering> numberings = {
        {"dense with a gap", dense, {0, 77, 5001, -1, INT_MIN, INT_MAX}},
        {"dense, descending, negative", {3, 2, 1, 0, -1, -2}, {-3, 4, INT_MIN}},
        {"sparse and unsorted", {2000000000, -5, 7, INT_MIN, INT_MAX}, {-4, 6, 8, 1999999999, INT_MIN + 1, 0}},
        {"one id", {INT_MAX}, {INT_MAX - 1, INT_MIN}},
    };
    for (const Numbering& n : numberings) {
        SCOPED_TRACE(n.what);
        const QMFxNodeSummary summary(7, n.ids.data(), static_cast<int>(n.ids.size()));
        EXPECT_EQ(summary.GetNumNodes(), 7);
        EXPECT_TRUE(summary.HasIDs());
        for (int id : n.ids) EXPECT_TRUE(summary.HoldsID(id)) << id;
        for (int id : n.others) EXPECT_FALSE(summary.HoldsID(id)) << id;
    }
    const QMFxNodeSummary withoutIds(3, nullptr, 0);
    EXPECT_FALSE(withoutIds.HasIDs());
    EXPECT_EQ(withoutIds.GetNumNodes(), 3);
}

} // namespace
} // namespace test_QMFxNodeSummary
