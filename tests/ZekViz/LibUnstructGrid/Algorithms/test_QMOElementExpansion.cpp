// The element-expansion list and its ownership of the expansions.
#include "QMOElementExpansion.h"
#include "qdlTestSupport.h"
#include "../FEM/test_QMOFEMHelpers.h"

#include <gtest/gtest.h>

namespace test_QMOElementExpansion {

namespace {

typedef qmfemtest::CountingExpansion Expansion;

bool IsZero(const QMVector& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

TEST(QMOElementExpansion, EachExpansionIsDeletedOnce)
{
    // The counter is declared outside the block, so it can still be read after the list's
    // destructor has run.
    int iDeleted = 0;
    {
        QMElementExpansionList list(false, 0);
        Expansion* pA = new Expansion(&iDeleted);
        Expansion* pB = new Expansion(&iDeleted);
        EXPECT_EQ(list.AddExpansion(pA), 0);
        // A null expansion takes an index like any other, so pB becomes number 2.
        // GetNumExpansions() then counts 3, while GetNumExpansions(false) leaves the null out and
        // counts 2.
        EXPECT_EQ(list.AddExpansion(nullptr), 1);
        EXPECT_EQ(list.AddExpansion(pB), 2);
        EXPECT_EQ(list.AddExpansion(pA), 0); // held already: not added twice
        EXPECT_EQ(list.GetNumExpansions(), 3);
        EXPECT_EQ(list.GetNumExpansions(false), 2);
        EXPECT_EQ(list.GetExpansionAt(2)->GetSubType(), 5);
    }
    // pA was passed in twice but held once, so destroying the list raises the count to 2, one per
    // distinct expansion.
    EXPECT_EQ(iDeleted, 2);
    {
        QMElementExpansionList never(true, 2); // never allocated
        never.AddExpansion(new Expansion(&iDeleted));
    }
    EXPECT_EQ(iDeleted, 3);
}

TEST(QMOElementExpansion, IndicesDirectionsAndEccentricities)
{
    int iDeleted = 0;
    QMElementExpansionList list(true, 2);
    EXPECT_EQ(list.GetEccentricities(), nullptr);
    list.Allocate(3, false);
    list.Allocate(4, true); // a second allocation replaces the arrays
    Expansion* pA = new Expansion(&iDeleted);
    list.AddExpansion(pA);
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(list.GetExpansion(e), nullptr);
        EXPECT_TRUE(IsZero(list.GetDirection(e)));
    }
    ASSERT_NE(list.GetEccentricities(), nullptr);
    EXPECT_EQ(list.GetEccentricities()->GetNumItems(), 8);
    list.SetExpansionIndex(1, 0);
    // The index is stored without regard to the single expansion held. GetExpansion has to check
    // it on reading and answers null.
    list.SetExpansionIndex(2, 7); // beyond the expansions
    EXPECT_EQ(list.GetExpansion(1), pA);
    EXPECT_EQ(list.GetExpansion(2), nullptr);
    // Entries are laid out element by element: element 3, node 1 lands at 3 * 2 + 1 = 7, the last
    // of the 8 items.
    list.SetEccentricity(3, 1, QMVector(1, 2, 3));
    EXPECT_EQ(list.GetEccentricities()->Get(7).z, 3.0);
    EXPECT_EQ(list.GetEccentricity(3, 1).y, 2.0);
    EXPECT_TRUE(IsZero(list.GetEccentricity(3, 2)));
    list.SetDirection(0, QMVector(0, 0, 1));
    EXPECT_EQ(list.GetDirections()->Get(0).z, 1.0);

    // In common mode the per-element index is not consulted, so even element 99 of 4 yields the
    // one expansion.
    list.SetCommonExpansion(true);
    EXPECT_EQ(list.GetExpansion(99), pA);
    {
        qdltest::ExpectAsserts expect;
        list.SetEccentricity(0, 2, QMVector(1, 1, 1));
        // Node 2 is out of range with two eccentricities per element, so the write is reported.
        EXPECT_TRUE(expect.saw("m_iNumEccPerElmt > iElementNode"));
        list.SetEccentricity(4, 0, QMVector(1, 1, 1)); // past the array
        EXPECT_EQ(list.GetEccentricity(4, 0).x, 0.0);
        EXPECT_GE(expect.count(), 3u);
        list.Allocate(0, true);
        EXPECT_EQ(list.GetExpansionIndices()->GetNumItems(), 0);
    }
    // Common mode expects exactly one expansion. With a second one the list still answers with the
    // first, pA, but reports the broken condition.
    list.AddExpansion(new Expansion(&iDeleted));
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(list.GetExpansion(0), pA);
    EXPECT_TRUE(expect.saw("GetNumExpansions() == 1"));
}

TEST(QMOElementExpansion, ListWithoutEccentricities)
{
    QMElementExpansionList list(false, 0);
    list.Allocate(2, true);
    EXPECT_EQ(list.GetEccentricities(), nullptr);
    EXPECT_TRUE(IsZero(list.GetEccentricity(1, 0)));
    EXPECT_FALSE(list.GetFlag1() || list.GetFlag2() || list.IsCommonExpansion());
    list.SetFlag2(true);
    EXPECT_TRUE(list.GetFlag2());
    qdltest::ExpectAsserts expect;
    // Asking for eccentricities with zero per element is reported in the constructor, and the
    // later allocation then creates no eccentricity array.
    QMElementExpansionList bad(true, 0);
    EXPECT_TRUE(expect.saw("iNumEccPerElmt > 0"));
    bad.Allocate(2, true);
    EXPECT_EQ(bad.GetEccentricities(), nullptr);
}

} // namespace

} // namespace test_QMOElementExpansion
