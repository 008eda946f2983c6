/*
 * Checks the bounded copy, append and print helpers, null handling in length and comparison, and
 * the multi-core switch. Sizes count the whole destination, terminator included. Most cases sit
 * exactly at the limit or one element beyond it, because what a failed call leaves in the buffer
 * is part of the contract.
 */
#include "qdlString.h"
#include "qdlSystem.h"

#include <cstring>
#include <gtest/gtest.h>

namespace test_qdlSystem {

using qdl::System;

// A copy that does not fit transfers nothing and zeroes the whole destination. Null pointers are
// accepted when both sizes are zero.
TEST(System, MemcpyLimits)
{
    EXPECT_TRUE(System::memcpy(nullptr, 0, nullptr, 0));
    char dest[4] = {'a', 'b', 'c', 'd'};
    EXPECT_FALSE(System::memcpy(dest, 4, "12345", 5));
    EXPECT_EQ(std::memcmp(dest, "\0\0\0\0", 4), 0);
    EXPECT_TRUE(System::memcpy(dest, 4, "1234", 4));
    EXPECT_EQ(std::memcmp(dest, "1234", 4), 0);
    EXPECT_FALSE(System::memcpy(dest, 4, nullptr, 2));
    EXPECT_FALSE(System::memcpy(nullptr, 4, "12", 2));
}

// Failure leaves an empty string, not a shortened one; even text already in the buffer is lost
// when an append does not fit.
TEST(System, StringCopyAndAppend)
{
    char four[4];
    EXPECT_TRUE(System::strcpy(four, 4, "abc"));
    EXPECT_STREQ(four, "abc");
    char three[3] = {'x', 'x', 'x'};
    EXPECT_FALSE(System::strcpy(three, 3, "abc"));
    EXPECT_STREQ(three, "");
    char buf[6] = "ab";
    EXPECT_TRUE(System::strcat(buf, 6, "cde"));
    EXPECT_STREQ(buf, "abcde");
    EXPECT_FALSE(System::strcat(buf, 6, "f"));
    EXPECT_STREQ(buf, "");
}

// Unlike the copy helpers, truncated output keeps its prefix: 12345 in four chars leaves "123"
// although -1 is returned.
TEST(System, Sprintf)
{
    char small[4];
    EXPECT_EQ(System::sprintf(small, 4, "%d", 12345), -1);
    EXPECT_STREQ(small, "123");
    char six[6];
    EXPECT_EQ(System::sprintf(six, 6, "%d", 12345), 5);
    EXPECT_STREQ(six, "12345");
    EXPECT_EQ(System::sprintf(six, 6, nullptr), -1);
    EXPECT_EQ(System::sprintf(nullptr, 6, "x"), -1);
    wchar_t w[4];
    EXPECT_EQ(System::swprintf(w, 4, L"%d", 12345), -1);
    EXPECT_EQ(w[3], L'\0');
    EXPECT_EQ(System::swprintf(w, 4, L"%d", 12), 2);
    EXPECT_STREQ(w, L"12");
}

TEST(System, StrlenStrcmpEndian)
{
    EXPECT_EQ(System::strlen(nullptr), 0u);
    EXPECT_EQ(System::strlen("abc"), 3u);
    // Null equals null and sorts before a real string.
    EXPECT_EQ(System::strcmp(nullptr, nullptr), 0);
    EXPECT_EQ(System::strcmp(nullptr, "a"), -1);
    EXPECT_EQ(System::strcmp("a", nullptr), 1);
    EXPECT_LT(System::strcmp("a", "b"), 0);
    EXPECT_FALSE(System::isBigEndian());
}

TEST(TBBControl, AlwaysOff)
{
    qdl::TBBControl::enable(true);
    EXPECT_FALSE(qdl::TBBControl::isEnabled());
    EXPECT_EQ(qdl::TBBControl::versionInfo().toStdString(), "Version built without multi-core support (Intel TBB)");
}

} // namespace test_qdlSystem
