// Transformation results: one matrix per part; new matrices are the identity.
#include "QMODataTransformations.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

namespace test_QMODataTransformations {

namespace {

QMMatrix4 Translation(double x, double y, double z)
{
    QMMatrix4 m;
    m.SetIdentity();
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
    return m;
}

} // namespace

TEST(QMODataTransformations, NewMatricesAreTheIdentityAndStoredOnesAreKept)
{
    QMDataTransformations result;
    EXPECT_EQ(0, result.GetNumTransformations());
    result.SetNumTransformations(2);
    ASSERT_EQ(2, result.GetNumTransformations());
    EXPECT_TRUE(result.GetTransformation(0).IsIdentity());
    EXPECT_TRUE(result.GetTransformation(1).IsIdentity());

    const QMMatrix4 shift = Translation(1, 2, 3);
    result.SetTransformation(1, shift);
    EXPECT_EQ(shift, result.GetTransformation(1));
    // The same count keeps the stored matrices; another starts over.
    result.SetNumTransformations(2);
    EXPECT_EQ(shift, result.GetTransformation(1));
    result.SetNumTransformations(3);
    EXPECT_TRUE(result.GetTransformation(1).IsIdentity());
    EXPECT_TRUE(result.GetTransformation(2).IsIdentity());
    result.SetNumTransformations(0);
    EXPECT_EQ(0, result.GetNumTransformations());
}

TEST(QMODataTransformations, AddTransformationAppendsACopy)
{
    QMDataTransformations result;
    result.AddTransformation(Translation(4, 5, 6));
    ASSERT_EQ(1, result.GetNumTransformations());
    EXPECT_EQ(Translation(4, 5, 6), result.GetTransformation(0));

    qdltest::ExpectAsserts asserts;
    result.SetTransformation(1, Translation(0, 0, 1));
    result.SetNumTransformations(-1);
    EXPECT_EQ(1, result.GetNumTransformations());
    EXPECT_TRUE(asserts.saw("iIndex < m_iNumItems"));
    EXPECT_TRUE(asserts.saw("iNumTransformations >= 0"));
}

} // namespace test_QMODataTransformations
