/*
 * Checks that qdl::CharArray keeps a terminating zero behind its characters while size() leaves it
 * out. Null and default construction both give an empty string.
 */
#include "qdlCharArray.h"
#include "qdlTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace test_qdlCharArray {

TEST(CharArray, ConstructionAndGrowth)
{
    qdl::CharArray empty;
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.data()[0], '\0');
    EXPECT_EQ(qdl::CharArray(nullptr).size(), 0u);
    EXPECT_EQ(qdl::CharArray("abc").size(), 3u);
    EXPECT_STREQ(qdl::CharArray(4, 'x').data(), "xxxx");

    qdl::CharArray a;
    a.push_back('a');
    a.push_back('b');
    a.push_back('c');
    EXPECT_EQ(a.size(), 3u);
    EXPECT_STREQ(a.data(), "abc");

    a.resize(2);
    EXPECT_STREQ(a.data(), "ab");
    a.resize(5);
    EXPECT_EQ(a.size(), 5u);
    // Compares six bytes: two letters, three zero-filled elements and the terminator.
    EXPECT_EQ(std::memcmp(a.data(), "ab\0\0\0\0", 6), 0);
}

TEST(CharArray, IndexOutOfRangeReports)
{
    qdl::CharArray a("ab");
    qdltest::ExpectAsserts expect;
    // Index 2 is the terminator. The byte exists, but it is outside the allowed range.
    a[2];
    EXPECT_TRUE(expect.saw("i < m_data.size() - 1"));
    EXPECT_STREQ(a.data(), "ab");
}

} // namespace test_qdlCharArray
