// Visibility results: the byte array's ownership.
#include "QMODataPartVisibilityResult.h"
#include "QMODataVisibilityResult.h"

#include <gtest/gtest.h>

namespace test_QMODataPartVisibilityResult {

TEST(QMODataPartVisibilityResult, SetVisibilityOwnsANewArrayAndEmptiesForNull)
{
    QMDataPartVisibilityResult part;
    // A new part already holds an array of its own, empty but not null.
    QMUbyteArray* paHeld = part.GetVisibility();
    ASSERT_NE(nullptr, paHeld);
    EXPECT_EQ(0, paHeld->GetNumItems());

    QMUbyteArray* paBytes = new QMUbyteArray;
    for (unsigned char ub : {1, 0, 1}) paBytes->Append(ub);
    // The part takes the array over here, so the test doesn't delete paBytes; paHeld isn't used
    // again.
    part.SetVisibility(paBytes);
    EXPECT_EQ(paBytes, part.GetVisibility());
    // Setting the array already held must not free it, so the three bytes are still there.
    part.SetVisibility(paBytes);
    EXPECT_EQ(3, part.GetVisibility()->GetNumItems());
    // Null empties the held array in place: the pointer stays paBytes and the count drops to 0.
    part.SetVisibility(nullptr);
    EXPECT_EQ(paBytes, part.GetVisibility());
    EXPECT_EQ(0, part.GetVisibility()->GetNumItems());
}

TEST(QMODataPartVisibilityResult, TheWholeResultKeepsItsID)
{
    QMDataVisibilityResult result;
    result.SetID(3);
    EXPECT_EQ(3, result.GetID());
    EXPECT_TRUE(result.SetNumParts(2));
    EXPECT_EQ(nullptr, result.GetPart(0));
    EXPECT_EQ(nullptr, result.GetPart(1));
}

} // namespace test_QMODataPartVisibilityResult
