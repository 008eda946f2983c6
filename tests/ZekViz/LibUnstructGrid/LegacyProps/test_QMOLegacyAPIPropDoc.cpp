/*
 * Checks the documentation table of the legacy properties against expectations kept here:
 * hand-written texts, a rule that builds the remaining texts from the property name, and row
 * counts per class and type. The main test walks the table once, picks one of three expectations
 * for each row (deprecated, given or by convention) and fills sets and counters that are compared
 * after the loop. The class type test reuses the same class list and depends on its order. The
 * remaining tests cover names with equal hashes, data type names and a first use by two threads at
 * once.
 */
#include "QMOLegacyAPIPropDoc.h"  // first: the header stands alone

#include "QMOLegacyPropertyGroupAPI.h"
#include "QMOPropertyValue.h"
#include "QMOUtils.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <future>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A string without ASCII text becomes an empty std::string, because constructing one from a null
// pointer is undefined. Null and empty strings therefore compare equal in these tests.
std::string PropDocAscii(const QMString& s)
{
    QMString sCopy(s);
    const QMAsciiText text = sCopy.ToAscii();
    return text.IsNull() ? std::string() : std::string(text.c_str());
}

// Keeps empty pieces, so n separators always give n + 1 pieces and an empty string gives one empty
// piece. QM_PB_VS_SHOW_TITLE split at the underscore gives five.
std::vector<std::string> PropDocSplit(const std::string& s, char c)
{
    // Starting with one empty piece means back() is valid from the first character on.
    std::vector<std::string> out(1);
    for (char ch : s) {
        if (ch == c) out.emplace_back();
        else out.back() += ch;
    }
    return out;
}

// The classes of the property list: abbreviation, class type (-1: none),
// the ID block, and the number of rows the list gives (deprecated rows apart).
struct PropDocClassBlock {
    const char* pszAbbreviation;
    int iClassType;
    // Both ends of the block belong to it, and gaps are allowed: VS runs from 1001 to 1901 but has
    // 107 rows.
    int iFirstID;
    int iLastID;
    int iNumRows;
};

// The order matters: the class type test walks this list in step with the class type table. The
// row counts add up to 585, which the main test checks, so a new property has to be counted here
// as well.
const PropDocClassBlock kPropDocClassBlocks[] = {
    {"VS", 101, 1001, 1901, 107},
    {"BG", 102, 2001, 2007, 7},
    {"NC", 127, 23001, 23030, 30},
    {"AC", 103, 3001, 3011, 11},
    {"AF", 104, 3501, 3504, 4},
    {"NS", 105, 4001, 4012, 12},
    {"LT", 128, 5001, 5307, 16},
    {"FS", 107, 6001, 6015, 13},
    {"SA", 108, 7001, 7013, 13},
    {"VA", 109, 8001, 8026, 25},
    {"CL", 110, 9001, 9036, 34},
    {"LL", 111, 9501, 9510, 10},
    {"CS", 112, 10001, 10005, 5},
    {"SE", 113, 11001, 11001, 1},
    {"FG", 114, 12002, 12023, 20},
    {"CP", 115, 13001, 13036, 16},
    {"CU", 121, 18001, 18008, 7},
    {"IS", 116, 14001, 14006, 6},
    {"IV", -1, 24001, 24007, 7},
    {"PT", 117, 15001, 15015, 15},
    {"TA", 118, 15501, 15546, 37},
    {"TM", 124, 15751, 15759, 9},
    {"PA", 119, 16001, 16117, 52},
    {"MI", 120, 17001, 17021, 21},
    {"QM", 122, 19001, 19013, 13},
    {"AN", 123, 20001, 20112, 65},
    {"EP", 125, 21001, 21022, 22},
    {"EC", 126, 22001, 22007, 7},
};

// Rows with texts of their own: ID, name, default text, description.
struct PropDocGivenRow {
    // Key of the lookup map in the main test. It must be unique, since a second row with the same
    // ID would replace the first.
    int iID;
    const char* pszName;
    const char* pszDefault;
    const char* pszDescription;
};

// A row of the table that is neither listed here nor deprecated must match the convention letter
// for letter. A property that gets a text of its own therefore needs an entry here, and the
// expected count of 38 in the main test must go up.
const PropDocGivenRow kPropDocGivenRows[] = {
    {1001, "QM_PS_VS_VIEW_TITLE", "",
     "The name of the view. Can be shown in the 3D view and in the info box."},
    {1002, "QM_PB_VS_SHOW_TITLE", "QM_FALSE",
     "Show/hide the view title positioned in the top left corner of the view."},
    {1007, "QM_PI_VS_STATE_INFO_TYPE", "4 (ALL)",
     "Type of state info to show. Legal values:<br>0: NONE, 1: AUTO, 2: REFERENCEVALUE, 3: TEXT, 4: ALL"},
    {1402, "QM_PG_VS_LO_LOGO_IMAGE", "NULL",
     "A pointer to the QMRGBImage storing the view logo"},
    {2001, "QM_PI_BG_TYPE", "0 (SINGLE)",
     "Specify the background type. Legal values:<br>0: SINGLE, 1: TOP_BOTTOM, 2: TOP_MIDDLE_BOTTOM, 3: CORNERS, 4: RADIAL, 5: IMAGE"},
    {2002, "QM_PC_BG_EMPTY_VIEW_COLOR", "<128,128,128>",
     "Color to use when view is empty"},
    {3003, "QM_PI_AC_ANIMATION_DIR", "0 (FORWARD)",
     "Direction of animation, forward or backward. Legal values: <br>0: FORWARD, 1: BACKWARD"},
    {3503, "QM_PI_AF_NUM_PARTICLE_STEPS", "100",
     "Number of particle trace steps to show in this frame"},
    {4001, "QM_PM_NS_NAVIGATION_MATRIX", "Identity",
     "The navigation matrix for this view (4x4 matrix). Use the Eye, View Ref Point and Up Vector to specify this in an easier way."},
    {4009, "QM_PV_NS_EYE_POINT", "N/A",
     "The default eye point (eye) to use when the model is first shown"},
    {5002, "QM_PF_LT_AMBIENT_INT", "Dep. in CT",
     "All configs: The global ambient light intensity. The default is dependent on the light config type. Range: 0..1"},
    {6001, "QM_PF_FS_OUTLINE_CREASE_ANGLE", "1.047196 (60 deg)",
     "Outline crease angle in radians"},
    {6011, "QM_PV_FS_USER_BOUNDING_BOX_MIN", "UNDEFINED",
     "Min coordinate of the user defined bounding box in the Frame Set"},
    {7009, "QM_PI_SA_NUM_CONTOUR_LEVELS", "17",
     "Number of contour levels for contour lines (not fringes or filled contours)"},
    {8016, "QM_PF_VA_NULL_VECTOR_THRESHOLD", "0.003",
     "The threshold (factor of model extent) for vectors being defined as NULL vectors"},
    {9002, "QM_PC_CL_UNDEFINED_COLOR", "<150,150,150>",
     "Color to use for undefined values"},
    {9501, "QM_PC_LL_TOP_COLOR", "WHITE",
     "Color of the top of the level. Should be equal to bottom color in normal operations."},
    {10005, "QM_PB_CS_ENABLE_PLANE", "QM_TRUE",
     "Toggle whether clipping is active or not for this plane"},
    {11001, "QM_PC_SE_SET_COLOR", "Auto",
     "The color of the set. Will get a color depending on its order if not specified here"},
    {12002, "QM_PI_FG_STATE_IDS", "",
     "Array of state IDs to use in this frameset. QMF: States in QMF are the step numbers. Specify the default step number here."},
    {13002, "QM_PV_CP_POSITION", "<0,0,0>",
     "Point in plane"},
    {14002, "QM_PF_IS_ISO_SCALAR_VALUE", "0",
     "Iso scalar value. The value to compute the iso surface from"},
    {15002, "QM_PI_PT_METHOD", "0 (Basic)",
     "ID of the parameter object's method object. Legal values:<br>0: Basic, 1: Element step, 2: Massed particles"},
    {15502, "QM_PI_TA_DRAW_STYLE", "1 (Cylinders)",
     "The way to draw the particle trace. Legal values:<br>1: Cylinders/Lines, 2: Spheres/Points, 3: Ribbons"},
    {15759, "QM_PV_TM_M_GRAVITY", "<0,0,-9.81>",
     "Gravity acceleration vector"},
    {16002, "QM_PI_PA_DRAW_STYLE", "0 (Surface)",
     "Draw style for the part. Legal values:<br>0: SURFACE, 1: LINES, 2: POINTS, 3: OUTLINE, 4: HIDDEN_LINES, 5:HIDDEN, 6: NONE"},
    {16053, "QM_PF_PA_MIN_VISIBLE_DISTANCE", "QM_UNDEFINED_FLOAT",
     "Specify a minimum distance from the eye for the part to be visible (default undefined)."},
    {16056, "QM_PC_PA_PART_COLOR", "Auto",
     "Specify the part color. This is the same as specifying ambient and diffuse front color."},
    {17006, "QM_PF_MI_PLANE_1_A", "1",
     "The A component of the plane equation (Ax + By + Cz + D = 0) specifying the first plane"},
    {18005, "QM_PM_CU_TRANSFORMATION_MATRIX", "Identity",
     "Optional transformation matrix for the IFS surface"},
    {18007, "QM_PP_CU_PART_IFS_PTR", "NULL",
     "A pointer to the IFS surface. QMF: Integer storing the BlockID of the QMFIndexedFaceSetBlock."},
    {18008, "QM_PN_CU_NODES_PTR", "NULL",
     "A pointer to the Nodes of the surface. QMF: Integer storing the BlockID of the QMFNodeBlock."},
    {19008, "QM_PT_QM_BACKGROUND_COLOR", "<1,0,1,1>",
     "The RGBA color of the background. The three first values are red, green, blue <0..1>. The fourth is the alpha (transparency) value <0..1>"},
    {20016, "QM_PA_AN_NOTE_ANC_PART_ITEM", "<-1,-1,-1,-1,-1,0>",
     "<Model ID, State ID, Geometry ID, Part ID, Item Index, Item sub index (only for ELEMENT_NODE)>. Specify which item to get position from (not applicable to 2D/3D coordinate)"},
    {21004, "QM_PF_EP_X_MIN", "",
     "The min value of the X axis. Do not specify for auto scale"},
    {22004, "QM_PI_EC_2DPLOT_BLOCK_ID", "-1",
     "Block Id of the 2DPlotDataBlock QMFx block with the data for the curve"},
    {23021, "QM_PG_NC_POS_X_IMAGE", "NULL",
     "The texture to draw on the +X face of the cube."},
    {24001, "QM_PS_IV_DESCRIPTION", "",
     "Description (name) of the iso volume"},
};

// The deprecated rows, in table order.
const int kPropDocDeprecatedIDs[] = {16017, 16018, 16106, 16025, 16031, 16026, 16032, 13034};

// The default and description every other row follows, made from its name.
void PropDocConvention(const std::string& sName, std::string* psDefault, std::string* psDescription)
{
    // Piece 0 is the QM prefix, piece 1 the type letters, piece 2 the class, and the words start
    // at piece 3. The name must have at least two pieces; the caller makes sure of four.
    const std::vector<std::string> asTokens = PropDocSplit(sName, '_');
    static const std::map<std::string, std::string> kDefaults = {
        {"PM", "Identity"}, {"PR", "-1"}, {"PP", "NULL"}, {"PN", "NULL"}, {"PG", "NULL"},
        {"PA", "<-1,-1,-1,-1,-1,0>"}};
    // Type letters that are not in the map, such as PI or PB, have an empty default text.
    const auto it = kDefaults.find(asTokens[1]);
    *psDefault = it == kDefaults.end() ? "" : it->second;
    std::string s;
    // QM_PB_IV_VISIBLE_PARTS_ONLY gives "Visible parts only." with the full stop added at the end.
    for (size_t i = 3; i < asTokens.size(); ++i) {
        std::string sWord = asTokens[i];
        // Words of one or two letters keep their capitals, so the words X and MIN would become "X
        // min".
        if (sWord.size() > 2)
            for (char& c : sWord) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        s += (s.empty() ? "" : " ") + sWord;
    }
    // The empty check covers a name without words, where there is no first character to change.
    // The cast is needed because toupper is undefined for negative char values.
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    *psDescription = s + ".";
}

} // namespace

// The table whole: every row, its type, its place, its texts and its lookups.
TEST(QMLegacyAPIPropDoc, TableHoldsTheDocumentedRows)
{
    const QMLegacyAPIPropDoc* pDoc = QMLegacyAPIPropDoc::Instance();
    // Instance must hand out the same object each time, because the entry pointers compared below
    // belong to that one table.
    ASSERT_EQ(pDoc, QMLegacyAPIPropDoc::Instance());
    const QMLegacyAPIPropDoc::EntryArray& aEntries = pDoc->GetProperties();
    // The counts are asserted, not just expected, since the code below reads entries up to index
    // 592.
    ASSERT_EQ(pDoc->GetNumProperties(), 593);
    ASSERT_EQ(aEntries.GetSize(), 593);
    EXPECT_EQ(aEntries[0]->iPropertyID, 1001);
    // The table is not sorted by ID: its last row is a deprecated one from the CP block.
    EXPECT_EQ(aEntries[592]->iPropertyID, 13034);

    // Several letters may share a type: PP, PN and PG are all reference pointers. The two colour
    // letters differ, PC being a byte colour and PT an RGBA colour.
    const std::map<std::string, int> kLetterTypes = {
        {"PI", QM_PT_INT},         {"PF", QM_PT_FLOAT},       {"PB", QM_PT_BOOL},        {"PV", QM_PT_VECTOR},
        {"PM", QM_PT_MATRIX4},     {"PS", QM_PT_STRING},      {"PC", QM_PT_BYTE_COLOR},  {"PR", QM_PT_RESULT_ID},
        {"PP", QM_PT_REF_POINTER}, {"PN", QM_PT_REF_POINTER}, {"PG", QM_PT_REF_POINTER}, {"PT", QM_PT_RGBA_COLOR},
        {"PA", QM_PT_PART_ITEM}};
    std::map<int, PropDocGivenRow> given;
    for (const PropDocGivenRow& row : kPropDocGivenRows) given[row.iID] = row;
    // Also catches an ID listed twice, which would leave fewer than 38 keys in the map.
    ASSERT_EQ(given.size(), 38u);
    const std::set<int> deprecated(std::begin(kPropDocDeprecatedIDs), std::end(kPropDocDeprecatedIDs));
    std::map<std::string, const PropDocClassBlock*> blocks;
    for (const PropDocClassBlock& block : kPropDocClassBlocks) blocks[block.pszAbbreviation] = &block;

    // The sets keep distinct values only, so a duplicate ID, name or hash shows after the loop as
    // a size below 593.
    std::set<int> ids;
    std::set<std::string> names;
    std::set<unsigned int> hashes;
    std::map<std::string, int> rowsPerLetters, rowsPerClass;
    std::vector<int> deprecatedSeen;
    int iNumGivenSeen = 0;
    for (int i = 0; i < aEntries.GetSize(); ++i) {
        const QMLegacyAPIPropDocEntry* pEntry = aEntries[i];
        ASSERT_NE(pEntry, nullptr);
        const std::string sName = PropDocAscii(pEntry->sName);
        SCOPED_TRACE(sName);
        ids.insert(pEntry->iPropertyID);
        names.insert(sName);
        hashes.insert(pEntry->uiNameHash);
        // The stored hash must be the one QMStringHash gives for the name, or a lookup by hash
        // would miss the row.
        EXPECT_EQ(pEntry->uiNameHash, QMStringHash(pEntry->sName));
        EXPECT_NE(pEntry->uiNameHash, 0u);

        const std::vector<std::string> asTokens = PropDocSplit(sName, '_');
        // Makes the reads of pieces 1 and 2 valid and guarantees at least one word for the
        // description.
        ASSERT_GE(asTokens.size(), 4u);
        EXPECT_EQ(asTokens[0], "QM");
        // Checked first because at() throws for unknown letters, which would end the test without
        // naming the row.
        ASSERT_EQ(kLetterTypes.count(asTokens[1]), 1u);
        EXPECT_EQ(pEntry->iDataType, kLetterTypes.at(asTokens[1]));
        ++rowsPerLetters[asTokens[1]];
        // Checked before the lookup, since operator[] would add a null pointer for an unknown
        // class and the next line would dereference it.
        ASSERT_EQ(blocks.count(asTokens[2]), 1u);
        const PropDocClassBlock& block = *blocks[asTokens[2]];
        EXPECT_GE(pEntry->iPropertyID, block.iFirstID);
        EXPECT_LE(pEntry->iPropertyID, block.iLastID);
        ++rowsPerClass[asTokens[2]];

        const std::string sDefault = PropDocAscii(pEntry->sDefault), sDescription = PropDocAscii(pEntry->sDescription);
        // Deprecated rows are picked out first because they do not follow the convention: their
        // default is empty whatever their type letters, and their description is one fixed word.
        if (deprecated.count(pEntry->iPropertyID)) {
            deprecatedSeen.push_back(pEntry->iPropertyID);
            EXPECT_EQ(sDefault, "");
            EXPECT_EQ(sDescription, "DEPRECATED");
        } else if (given.count(pEntry->iPropertyID)) {
            // Counted so that a given row whose ID is not in the table is noticed. Its texts would
            // otherwise never be compared.
            ++iNumGivenSeen;
            const PropDocGivenRow& row = given[pEntry->iPropertyID];
            EXPECT_EQ(sName, row.pszName);
            EXPECT_EQ(sDefault, row.pszDefault);
            EXPECT_EQ(sDescription, row.pszDescription);
        } else {
            std::string sConventionDefault, sConventionDescription;
            PropDocConvention(sName, &sConventionDefault, &sConventionDescription);
            EXPECT_EQ(sDefault, sConventionDefault);
            EXPECT_EQ(sDescription, sConventionDescription);
        }

        // The lookups have to work both ways: the name leads back to this very entry, not a copy,
        // and the ID leads back to the name.
        EXPECT_EQ(pDoc->FindByName(pEntry->sName), pEntry);
        EXPECT_EQ(PropDocAscii(QMLegacyAPIPropDoc::PropertyName(pEntry->iPropertyID)), sName);
    }
    EXPECT_EQ(ids.size(), 593u);
    EXPECT_EQ(names.size(), 593u);
    // No two names in the table share a hash, so a hash picks out at most one row.
    EXPECT_EQ(hashes.size(), 593u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(iNumGivenSeen, 38);

    // The deprecated rows: two between the last annotation and the first
    // embedded-plot row, six at the end.
    EXPECT_EQ(deprecatedSeen, std::vector<int>(std::begin(kPropDocDeprecatedIDs), std::end(kPropDocDeprecatedIDs)));
    for (int i = 0; i < aEntries.GetSize(); ++i) {
        if (aEntries[i]->iPropertyID != 20112) continue;
        // Up to three rows after this one are read, so they have to exist.
        ASSERT_LT(i + 3, aEntries.GetSize());
        EXPECT_EQ(aEntries[i + 1]->iPropertyID, 16017);
        EXPECT_EQ(aEntries[i + 2]->iPropertyID, 16018);
        EXPECT_EQ(aEntries[i + 3]->iPropertyID, 21001);
    }
    // The last six of 593 rows have the indices 587 to 592. They match entries 2 to 7 of the
    // deprecated list, as its first two stand further up in the table.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(aEntries[587 + i]->iPropertyID, kPropDocDeprecatedIDs[2 + i]);

    // Rows per type letters (PC: the list's 62 rows) and per class.
    const std::map<std::string, int> kRowsPerLetters = {
        {"PI", 120}, {"PF", 118}, {"PB", 179}, {"PV", 31}, {"PM", 2}, {"PS", 44}, {"PC", 62},
        {"PR", 19},  {"PP", 1},   {"PN", 1},   {"PG", 7},  {"PT", 1}, {"PA", 8}};
    // These counts add up to 593 because the counter also runs for deprecated rows. Comparing
    // whole maps also fails on type letters that are not expected.
    EXPECT_EQ(rowsPerLetters, kRowsPerLetters);
    int iListed = 0;
    for (const PropDocClassBlock& block : kPropDocClassBlocks) {
        const std::string sAbbreviation = block.pszAbbreviation;
        // Seven of the deprecated IDs lie in the PA block and one, 13034, in the CP block. The
        // walk therefore counts 52 + 7 = 59 rows for PA and 16 + 1 = 17 for CP.
        const int iDeprecated = sAbbreviation == "PA" ? 7 : (sAbbreviation == "CP" ? 1 : 0);
        EXPECT_EQ(rowsPerClass[sAbbreviation], block.iNumRows + iDeprecated) << sAbbreviation;
        iListed += block.iNumRows;
    }
    // Together with the eight deprecated rows this makes the 593 rows of the table.
    EXPECT_EQ(iListed, 585);

    // Outside the table.
    for (int iID : {0, -1, 1031, 24008, 50000}) EXPECT_EQ(PropDocAscii(QMLegacyAPIPropDoc::PropertyName(iID)), "N/A") << iID;
    EXPECT_EQ(pDoc->FindByName(QMString(L"")), nullptr);
    EXPECT_EQ(pDoc->FindByName(QMString()), nullptr);
    // One letter short of a real name, so a match on the beginning is not enough.
    EXPECT_EQ(pDoc->FindByName(QMString(L"QM_PB_VS_SHOW_LEGEN")), nullptr);
}

// A name that is not in the table but has the hash of one that is finds nothing.
TEST(QMLegacyAPIPropDoc, FindByNameComparesTheNameAfterTheHash)
{
    const QMString sTableName(L"QM_PB_VS_SHOW_LEGEND");
    const QMString sCollision(L"QM_PB_VS_SHOLJ_SBIFX");
    // The test only means something while the two names share a hash. If QMStringHash changes,
    // this stops the test and a new colliding name has to be found.
    ASSERT_EQ(QMStringHash(sCollision), QMStringHash(sTableName));
    const QMLegacyAPIPropDoc* pDoc = QMLegacyAPIPropDoc::Instance();
    // Shows that the hash does lead to a row, so the null result below comes from comparing the
    // names.
    ASSERT_NE(pDoc->FindByName(sTableName), nullptr);
    EXPECT_EQ(pDoc->FindByName(sCollision), nullptr);
}

TEST(QMLegacyAPIPropDoc, ClassTypeTable)
{
    ASSERT_EQ(QMLegacyAPIPropDoc::GetNumClassTypes(), 27);
    // The class-type table names the classes in the order of the property
    // list, which adds the iso-volume rows without a class type.
    int iRow = 0;
    for (const PropDocClassBlock& block : kPropDocClassBlocks) {
        // The iso-volume block has no row in the class type table, so iRow must not advance for
        // it. From there on the two positions differ by one: PT is at index 19 in this list and at
        // row 18 in the table.
        if (block.iClassType == -1) continue;
        const QMLegacyAPIClassTypeDoc& row = QMLegacyAPIPropDoc::GetClassTypeDoc(iRow++);
        SCOPED_TRACE(row.iClassType);
        EXPECT_EQ(row.iClassType, block.iClassType);
        EXPECT_EQ(PropDocAscii(QMString(row.szAbbreviation)), block.pszAbbreviation);
        const std::string sName = PropDocAscii(QMString(row.szName));
        EXPECT_EQ(sName.compare(0, 6, "QM_CT_"), 0);
        // Looking up the class type must give the same name as reading the row directly.
        EXPECT_EQ(PropDocAscii(QMLegacyAPIPropDoc::ClassTypeName(row.iClassType)), sName);
        // One line per context value of the class.
        int iLines = 0;
        std::string sContext = PropDocAscii(QMString(row.szContextDescription));
        // Steps through the pieces between line breaks and counts those with text. "0: View
        // ID<br>1: Plot ID<br>" has two, since the empty piece after the last break is not
        // counted.
        for (size_t p = 0; p != std::string::npos;) {
            const size_t e = sContext.find("<br>", p);
            if (sContext.substr(p, e == std::string::npos ? std::string::npos : e - p) != "") ++iLines;
            // npos ends the loop; otherwise the search goes on behind the four characters of the
            // break.
            p = e == std::string::npos ? e : e + 4;
        }
        // Ties the text to the property group API: a class that gets another context value also
        // needs another line of description.
        EXPECT_EQ(iLines, QMLegacyPropertyGroupAPI::GetNumContextValues(row.iClassType));
    }
    // Shows that the walk reached all 27 rows and that the class list has no type missing.
    EXPECT_EQ(iRow, 27);

    EXPECT_EQ(PropDocAscii(QMLegacyAPIPropDoc::ClassTypeName(101)), "QM_CT_VIEW_SETTINGS");
    // The name cannot be derived from the abbreviation: class type 122 has the abbreviation QM in
    // the list above.
    EXPECT_EQ(PropDocAscii(QMLegacyAPIPropDoc::ClassTypeName(122)), "QM_CT_VIEW_TEXT");
    // 100 and 129 lie just outside the range of class types, and 106 is a gap within it.
    for (int iType : {100, 106, 129, 500, 0, -1}) EXPECT_EQ(PropDocAscii(QMLegacyAPIPropDoc::ClassTypeName(iType)), "N/A");

    // Texts of their own: a tab, blanks, a trailing line break.
    const QMLegacyAPIClassTypeDoc& animationFrame = QMLegacyAPIPropDoc::GetClassTypeDoc(4);
    // Compared as wide text, exactly as stored, so that a tab turned into blanks or a lost blank
    // would show.
    EXPECT_EQ(std::wstring(animationFrame.szContextDescription),
              L"0: View ID<br>1: Frame Index\t(Index in Animation Control Object)");
    EXPECT_EQ(std::wstring(animationFrame.szDescription),
              L"Properties for a single animation frame in an animation sequence");
    // The argument is a row index and not a class type. Part attributes are at row 21 although PA
    // is at index 22 in the class list, because the iso-volume entry is not counted.
    const QMLegacyAPIClassTypeDoc& partAttributes = QMLegacyAPIPropDoc::GetClassTypeDoc(21);
    EXPECT_EQ(partAttributes.iClassType, QM_CT_PART_ATTRIBUTES);
    EXPECT_EQ(std::wstring(partAttributes.szContextDescription),
              L"0: Frame Set ID<br>1: Part Type (0: NORMAL_PART, 1: ISO_SURFACE_PART,   2: CUTPLANE_PART, "
              L"3: CUT_SURFACE_PART) <br>2: Model ID<br>3: Part ID or ID of the cutting plane, iso surface, etc. "
              L"QMF: The part ID is either the ID specified with the QMFAElementBlock::SetPartID() method or the "
              L"one based index of the part.");
    const QMLegacyAPIClassTypeDoc& plot = QMLegacyAPIPropDoc::GetClassTypeDoc(25);
    EXPECT_EQ(plot.iClassType, QM_CT_EMBEDDED_2D_PLOT);
    // The trailing break belongs to the stored text and must stay, though it adds no line to the
    // count above.
    EXPECT_EQ(std::wstring(plot.szContextDescription), L"0: View ID<br>1: Plot ID<br>");
    EXPECT_EQ(std::wstring(QMLegacyAPIPropDoc::GetClassTypeDoc(0).szDescription),
              L"Properties for a view. View title, projection, move as type, info box, axis cross, etc.");

    qdltest::ExpectAsserts asserts;
    // 27 is one past the last row. The call asserts and still returns a row that can be read, with
    // class type 0.
    EXPECT_EQ(QMLegacyAPIPropDoc::GetClassTypeDoc(27).iClassType, 0);
    EXPECT_TRUE(asserts.saw("iIndex >= 0 && iIndex < GetNumClassTypes()"));
}

TEST(QMLegacyAPIPropDoc, DataTypeNames)
{
    const QMLegacyAPIPropDoc* pDoc = QMLegacyAPIPropDoc::Instance();
    // The position in the list is the data type number. 7 and 11 are both called Color, so the
    // name alone does not identify a type, and numbers outside 1 to 12 give N/A.
    const char* const kNames[] = {"N/A",   "Int",    "Float", "Bool",     "Vector",   "Matrix", "String",
                                  "Color", "ResultID", "Pointer", "Raw data", "Color", "PartItem", "N/A"};
    for (int i = 0; i <= 13; ++i) EXPECT_EQ(PropDocAscii(pDoc->GetDataTypeName(i)), kNames[i]) << i;
    EXPECT_EQ(PropDocAscii(pDoc->GetDataTypeName(-1)), "N/A");
}

// Two threads that ask for a name at once share one table, built once. Run
// alone (as ctest runs each case) this is the table's first use.
TEST(QMLegacyAPIPropDoc, ConcurrentFirstUse)
{
    // Both threads wait on this one signal, so that their first calls come as close together as
    // possible and not one after the other as the threads are started.
    std::promise<void> start;
    std::shared_future<void> go = start.get_future().share();
    QMString asNames[2];
    const QMLegacyAPIPropDoc* apDocs[2] = {nullptr, nullptr};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop variable changes while the thread runs.
        // The rest is captured by reference and outlives the threads, which are joined before the
        // test ends.
        threads[i] = std::thread([&, i] {
            go.wait();
            // Each thread writes only to its own slot of the two arrays, so the results need no
            // lock. The two IDs lie far apart in the table.
            asNames[i] = QMLegacyAPIPropDoc::PropertyName(i == 0 ? 1001 : 24007);
            apDocs[i] = QMLegacyAPIPropDoc::Instance();
        });
    }
    start.set_value();
    // The join must come before the checks: it ends the threads' writes and makes them visible
    // here.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(PropDocAscii(asNames[0]), "QM_PS_VS_VIEW_TITLE");
    EXPECT_EQ(PropDocAscii(asNames[1]), "QM_PB_IV_VISIBLE_PARTS_ONLY");
    // Equal pointers mean that both threads got the same table, and the count shows that the table
    // is complete.
    EXPECT_EQ(apDocs[0], apDocs[1]);
    EXPECT_EQ(apDocs[0]->GetNumProperties(), 593);
}
