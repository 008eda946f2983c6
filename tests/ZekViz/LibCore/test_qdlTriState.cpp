// qdl::TriState: the three values and their comparisons.

#include "qdlTriState.h"

#include <gtest/gtest.h>

namespace test_qdlTriState {

// Default construction gives the undefined state, which differs from false, so a caller can tell
// "not set" from "set to false". Plain enum values convert implicitly, which the initialisation
// and assignment near the end rely on.
TEST(qdlTriState, ThreeValuesCompare)
{
    const qdl::TriState none;
    EXPECT_TRUE(none.isUndefined());
    EXPECT_TRUE(none == qdl::TriState::TS_UNDEFINED);
    EXPECT_TRUE(qdl::TriState(true) == qdl::TriState::TS_TRUE);
    EXPECT_TRUE(qdl::TriState(false) == qdl::TriState::TS_FALSE);
    EXPECT_TRUE(qdl::TriState(false) != qdl::TriState::TS_UNDEFINED);
    EXPECT_FALSE(qdl::TriState(qdl::TriState::TS_TRUE).isFalse());
    qdl::TriState s = qdl::TriState::TS_FALSE;
    EXPECT_TRUE(s.isFalse());
    s = qdl::TriState::TS_TRUE;
    EXPECT_EQ(s.state(), qdl::TriState::TS_TRUE);
}

} // namespace test_qdlTriState
