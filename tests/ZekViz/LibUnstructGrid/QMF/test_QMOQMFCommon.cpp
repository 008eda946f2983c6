// The code tables of the older block format: all block types both ways,
// every element code row, node mapping and cross-section codes.

#include "QMOQMFCommon.h"
#include "test_QMFSupport.h"

#include <gtest/gtest.h>

namespace test_QMOQMFCommon {

namespace {

// The position in this table is the type number, so the order must follow the codes: *NODES is 0,
// *COLORS is 2 and *UNKNOWN is 36. The spellings are those of the file format and must not be
// tidied up.
const char* const kKeywords[37] = {
    "*NODES", "*DUMMY1", "*COLORS", "*MATERIALS", "*DESCRIPTION", "*INDEXEDFACESET", "*ELEMENTS",
    "*TARVINGEOMETRY", "*RESULTS", "*TARVINSCALAR", "*TARVINVECTOR", "*TARVINVISIBILITY", "*TRANSFORMATIONS",
    "*VIEWPOINTS", "*TARVINCOMMANDS", "*2DPLOTSERIES", "*PARTATTRIBUTES", "*SETTINGS", "*ITEMS", "*TEXTURES",
    "*USER", "*INTERNALSTRING", "*POSITIONRESULTS", "*TARVINPOSITIONRESULT", "*DUMMY2", "*TRANSFORMATIONRESULT",
    "*TARVINTRANSFORMATION", "*CROSSECTIONS", "*DIRECTIONS", "*PROPERTIES", "*TARVINSTATEINFO",
    "*TARVINDISPLACEMENT", "*SET", "*2DPLOTDATA", "*ELEMENTPROPERTIES", "*PROPERTIES_NEW", "*UNKNOWN"};

} // namespace

TEST(QMOQMFCommon, EveryBlockTypeBothWays)
{
    // Runs through each type in both directions, as text and as binary ID, so a row changed on one
    // side alone shows up.
    for (int t = 0; t < 37; ++t) {
        SCOPED_TRACE(kKeywords[t]);
        EXPECT_EQ(qdltest::ascii(QMFKeywordFromBlockType(t).ToQdlString()), kKeywords[t]);
        EXPECT_EQ(QMFBlockTypeFromKeyword(QMString(kKeywords[t])), t);
        // The binary ID is the type number plus 1001: *NODES gives 1001, *UNKNOWN gives 1037.
        EXPECT_EQ(QMFBinaryIDFromBlockType(t), 1001 + t);
        EXPECT_EQ(QMFBlockTypeFromBinaryID(1001 + t), t);
        // Case matters, and the whole text must match.
        EXPECT_EQ(QMFBlockTypeFromKeyword(QMString(kKeywords[t]).Lower()), QMF_UNKNOWN);
        EXPECT_EQ(QMFBlockTypeFromKeyword(QMString(kKeywords[t]) + QMString(L"X")), QMF_UNKNOWN);
    }
    EXPECT_EQ(QMFBlockTypeFromKeyword(QMString(L"*nodes")), QMF_UNKNOWN);
    // The format's keyword has two S in the middle. This one, with three, is not accepted as
    // another spelling.
    EXPECT_EQ(QMFBlockTypeFromKeyword(QMString(L"*CROSSSECTIONS")), QMF_UNKNOWN);
    EXPECT_EQ(QMFBlockTypeFromKeyword(QMString()), QMF_UNKNOWN);
    // Numbers outside the table, above or below, give the text of the unknown type instead of
    // reading past its ends.
    EXPECT_EQ(QMFKeywordFromBlockType(37), QMString(L"*UNKNOWN"));
    EXPECT_EQ(QMFKeywordFromBlockType(-1), QMString(L"*UNKNOWN"));
    // This direction adds 1001 without a range check: 500 + 1001 is 1501. It matches the 500 that
    // the reverse lookup gives for 1501.
    EXPECT_EQ(QMFBinaryIDFromBlockType(500), 1501);
}

TEST(QMOQMFCommon, BinaryIDRanges)
{
    // IDs fall into three groups: 1001 to 1036 give the known types, 1037 to 1500 give 36, and the
    // IDs outside that span give 500. So 1000 and 1501, just beyond either end, are both 500.
    const struct {
        int iBinaryID;
        int type;
    } cases[] = {{1000, 500}, {1001, 0}, {1036, 35}, {1037, 36}, {1040, 36}, {1500, 36},
                 {1501, 500}, {-999, 500}, {0, 500}, {231272, 500}};
    for (const auto& c : cases) EXPECT_EQ(QMFBlockTypeFromBinaryID(c.iBinaryID), c.type) << c.iBinaryID;
}

TEST(QMOQMFCommon, EveryElementCodeRow)
{
    // File code -> element type, as read.
    const int kRead[][2] = {{1, 0},   {2, 1},   {3, 2},   {4, 3},   {5, 4},   {6, 5},   {7, 7},   {8, 8},
                            {9, 9},   {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {16, 16},
                            {17, 0},  {18, 17}, {19, 6},  {20, 18}, {21, 19}, {22, 21}, {999, 21}, {0, 21},
                            {-1, 21}};
    for (const auto& r : kRead) EXPECT_EQ(QMFElementTypeFromFileCode(r[0]), r[1]) << "file code " << r[0];
    // Element type -> file code, as written.
    const int kWrite[][2] = {{0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 19},  {7, 7},
                             {8, 8},   {9, 9},   {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15},
                             {16, 16}, {17, 18}, {18, 20}, {19, 21}, {20, 22}, {21, 999}, {22, 999}, {23, 999},
                             {-1, 999}};
    for (const auto& w : kWrite)
        EXPECT_EQ(QMFFileCodeFromElementType(static_cast<QMFEMElementType>(w[0])), w[1]) << "type " << w[0];
    // Every type but Polyhedron comes back as itself.
    for (int t = 0; t <= 19; ++t)
        EXPECT_EQ(QMFElementTypeFromFileCode(QMFFileCodeFromElementType(static_cast<QMFEMElementType>(t))), t);
}

TEST(QMOQMFCommon, NodeMappingAndCrossSectionCodes)
{
    // The codes 0, 1 and 255 stand for the mappings 2, 1 and 0. Any other number tried falls back
    // to mapping 0 when read and to 255 when written, without an assertion.
    EXPECT_EQ(QMFNodeMappingFromFileCode(0), 2);
    EXPECT_EQ(QMFNodeMappingFromFileCode(1), 1);
    EXPECT_EQ(QMFNodeMappingFromFileCode(255), 0);
    EXPECT_EQ(QMFNodeMappingFromFileCode(7), 0);
    EXPECT_EQ(QMFFileCodeFromNodeMapping(2), 0);
    EXPECT_EQ(QMFFileCodeFromNodeMapping(1), 1);
    EXPECT_EQ(QMFFileCodeFromNodeMapping(0), 255);
    EXPECT_EQ(QMFFileCodeFromNodeMapping(9), 255);
    // Cross-section codes are the same number in the file and in memory; the two functions act as
    // a range check. The values tried include both ends of 0 to 8 and -999 for no shape.
    for (int c : {0, 4, 8, -999}) {
        EXPECT_EQ(QMFCrossSectionTypeFromBinaryID(c), c);
        EXPECT_EQ(QMFBinaryIDFromCrossSectionType(c), c);
    }
    // One code past the upper end and one below the lower: each gives -999 and raises one
    // assertion, two in all. The checks above come before expect, so they do not enter its count.
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(QMFCrossSectionTypeFromBinaryID(9), -999);
    EXPECT_EQ(QMFBinaryIDFromCrossSectionType(-1), -999);
    EXPECT_EQ(expect.count(), 2u);
}

} // namespace test_QMOQMFCommon
