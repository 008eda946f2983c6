// QMIntHashTable: buckets, entry buffers and their allocation failures.

#include "QMOArray.h"
#include "QMOSort.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace test_QMOHash {

namespace {

// Records the buffer sizes asked for; fails from the given call on.
std::vector<int> g_requests;
// The number of requests that may still succeed, counted from the last clear of g_requests. With 1
// the first succeeds and the second fails; a negative value turns failures off.
int g_iFailFrom = -1;

QMIntHashEntry* RecordingAllocator(int iNumEntries)
{
    // The request is recorded before the decision, so failed ones appear in the list as well.
    g_requests.push_back(iNumEntries);
    if (g_iFailFrom >= 0 && static_cast<int>(g_requests.size()) > g_iFailFrom) return nullptr;
    return new (std::nothrow) QMIntHashEntry[static_cast<size_t>(iNumEntries)];
}

class HashTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_requests.clear();
        g_iFailFrom = -1;
        // The allocator is shared by all tables and not set per object, so the old one has to be
        // put back in TearDown or later tests would record here too.
        m_pfnOld = QMIntHashTable::SetBufferAllocator(RecordingAllocator);
    }
    void TearDown() override { QMIntHashTable::SetBufferAllocator(m_pfnOld); }

    // Copies a bucket in list order, so front() is the value inserted last.
    static std::vector<int> Values(const QMIntHashTable& table, int iBucket)
    {
        QMIntArray a;
        EXPECT_TRUE(table.GetValues(iBucket, &a));
        std::vector<int> v;
        for (int i = 0; i < a.GetNumItems(); ++i) v.push_back(a[i]);
        return v;
    }

    QMIntHashTable::BufferAllocator m_pfnOld = nullptr;
};

TEST_F(HashTable, BucketsListNewestFirst)
{
    QMIntHashTable table;
    table.Init(-1, 10);
    EXPECT_TRUE(g_requests.empty());  // unlimited: buffers come when needed
    for (int v : {3, 8, 5}) EXPECT_TRUE(table.Insert(4, v));
    // These 9998 values and the three above make 10001 entries, one more than a buffer of 10000
    // holds, hence exactly two requests. The last value is 9997 * 10 + 1 = 99971.
    for (int i = 0; i < 10001 - 3; ++i) table.AddValue(i * 10 + 1);  // all into bucket 1
    EXPECT_EQ(g_requests, (std::vector<int>{10000, 10000}));
    EXPECT_EQ(Values(table, 4), (std::vector<int>{5, 8, 3}));
    EXPECT_EQ(Values(table, 1).size(), 9998u);
    EXPECT_EQ(Values(table, 1).front(), 99971);
    EXPECT_TRUE(Values(table, 0).empty());

    int n = 0;
    for (const QMIntHashEntry* e = table.GetFirstEntry(4); e; e = e->pNext) ++n;
    EXPECT_EQ(n, 3);

    // A second Init drops the old values. With a known maximum it allocates everything at once,
    // 10000 + 10000 + 5000, so filling the table causes no further request.
    table.Init(25000, 100);
    EXPECT_EQ(g_requests, (std::vector<int>{10000, 10000, 10000, 10000, 5000}));
    EXPECT_TRUE(Values(table, 4).empty());
    for (int i = 0; i < 25000; ++i) ASSERT_TRUE(table.AddValue(i));
    EXPECT_EQ(g_requests.size(), 5u);
    EXPECT_EQ(Values(table, 99).size(), 250u);
}

TEST_F(HashTable, MisuseIsReportedAndInsertsNothing)
{
    QMIntHashTable table;
    qdltest::ExpectAsserts expect;
    EXPECT_FALSE(table.Insert(0, 1));
    EXPECT_TRUE(expect.saw("m_ppTable"));
    EXPECT_FALSE(table.AddValue(1));  // no buckets: no division by zero

    // Room for two values in buckets 0 to 2. The rejected index 3 and the negative value use up
    // none of it, so 4 and 5 still fit and 6 is one too many.
    table.Init(2, 3);
    EXPECT_FALSE(table.Insert(3, 1));
    EXPECT_TRUE(expect.saw("iHashIndex >= 0 && iHashIndex < m_iHashSize"));
    EXPECT_FALSE(table.AddValue(-4));
    EXPECT_TRUE(table.AddValue(4));
    EXPECT_TRUE(table.AddValue(5));
    EXPECT_FALSE(table.AddValue(6));  // the last buffer holds exactly the maximum
    EXPECT_TRUE(expect.saw("(m_iMaxElements == -1) || (m_iNewHashIndex < m_iMaxElements)"));
    EXPECT_FALSE(table.GetValues(0, nullptr));
    EXPECT_TRUE(expect.saw("paiValues"));
    EXPECT_EQ(table.GetFirstEntry(7), nullptr);

    // After Free the table is back in the state before Init and refuses values.
    table.Free();
    EXPECT_FALSE(table.AddValue(1));
}

TEST_F(HashTable, FailedBufferKeepsTheValuesHeld)
{
    QMIntHashTable table;
    table.Init(-1, 4);
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(table.AddValue(i));
    // The first buffer is already in the list, so allowing one request makes the next one fail.
    g_iFailFrom = 1;  // the second buffer cannot be had
    {
        qdltest::CaptureLogger log("zek.qdl.unstruct");
        EXPECT_FALSE(table.AddValue(10000));
        const std::vector<std::string> messages = log.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("out of memory"), std::string::npos);
    }
    // The values 0 to 9999 spread evenly over four buckets, 2500 in each, and 9999 % 4 = 3 puts
    // the last one at the front of bucket 3.
    EXPECT_EQ(Values(table, 0).size(), 2500u);
    EXPECT_EQ(Values(table, 3).front(), 9999);

    g_iFailFrom = -1;  // memory again: the table goes on
    EXPECT_TRUE(table.AddValue(10000));
    EXPECT_EQ(Values(table, 0).front(), 10000);

    // A failure while Init preallocates: the missing buffers come later.
    g_requests.clear();
    // Init gets its first buffer, fails on the second and does not try the third. Filling then
    // asks for the two missing ones, which makes four requests in total, the failed one included.
    g_iFailFrom = 1;
    {
        qdltest::CaptureLogger log("zek.qdl.unstruct");
        table.Init(30000, 7);
        EXPECT_EQ(log.messages().size(), 1u);
    }
    g_iFailFrom = -1;
    for (int i = 0; i < 30000; ++i) ASSERT_TRUE(table.AddValue(i));
    EXPECT_EQ(g_requests, (std::vector<int>{10000, 10000, 10000, 10000}));
}

} // namespace

} // namespace test_QMOHash
