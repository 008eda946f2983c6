/*
 * Checks how a legacy property group ties its parts together: the class type fixes how many
 * context values it has, properties sit in one ordered list where IDs may repeat, and sub-groups
 * are held by counted reference. The tests drive the setters first and then read the same group
 * back through its getters, so the order of calls inside a test matters. Wrong input is expected
 * to be reported and then answered with a harmless result such as false, null, 0 or -1. Those
 * reports are collected by an ExpectAsserts object and compared by their expression text, so
 * rewording a condition in the group breaks tests here.
 */
#include "QMOLegacyPropertyGroupAPI.h"  // first: the header stands alone

#include "qdlTestSupport.h"
#include "test_LegacyPropsHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_QMOLegacyPropertyGroupAPI {

namespace {

// A counted handle: a local of this type accounts for one reference, which is why a group held by
// a local and by one parent shows a refCount of 2 below.
typedef qdl::ref<QMLegacyPropertyGroupAPI> PropGroupRef;

// The number of "Unhandled class type" reports among the assertions seen.
size_t PropGroupCountUnhandled(qdltest::ExpectAsserts& asserts)
{
    // Matching on a part of the text leaves out other reports, such as index checks, caught by the
    // same object.
    size_t n = 0;
    for (const std::string& e : asserts.exprs())
        if (e.find("Unhandled class type") != std::string::npos) ++n;
    return n;
}

// Passing -1 skips the setter, so the group keeps the -1 it was created with.
// PropGroupMake(QM_CT_CUTPLANE, -1) therefore has a class but no ID, and AddGroup will assign one.
// A temporary result may be passed straight to AddGroup through p(): it lives to the end of the
// full expression, and by then the parent holds its own reference.
PropGroupRef PropGroupMake(int iClassType, int iID)
{
    PropGroupRef pGroup = new QMLegacyPropertyGroupAPI;
    if (iClassType != -1) pGroup->SetClassType(iClassType);
    if (iID != -1) pGroup->SetID(iID);
    return pGroup;
}

// Copying into a std::vector lets one expectation compare length, order and values together.
std::vector<int> PropGroupInts(const QMIntArray& ai)
{
    std::vector<int> out;
    for (int i = 0; i < ai.GetNumItems(); ++i) out.push_back(ai.Get(i));
    return out;
}


// The constructor takes the address of a bool that turns true when the group is destroyed. The
// bool has to outlive the group.
typedef DeletionTracked<QMLegacyPropertyGroupAPI> PropTrackedGroup;

} // namespace

// For class type and ID, -1 means not set. The next sub-group ID is 0 rather than -1, because the
// first sub-group added takes it.
TEST(QMLegacyPropertyGroupAPI, NewGroupHasNoClassAndAnInvalidContext)
{
    PropGroupRef pGroup = new QMLegacyPropertyGroupAPI;
    EXPECT_EQ(pGroup->GetClassType(), -1);
    EXPECT_EQ(pGroup->GetID(), -1);
    EXPECT_EQ(pGroup->GetContextCount(), 0);
    EXPECT_EQ(pGroup->GetNumProperties(), 0);
    EXPECT_EQ(pGroup->GetNumGroups(), 0);
    EXPECT_EQ(pGroup->GetNextGroupID(), 0);
    // Created only now, so that the single report counted below comes from IsContextValid, which
    // both returns false and reports the class type -1.
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(pGroup->IsContextValid());
    EXPECT_EQ(PropGroupCountUnhandled(asserts), 1u);
}

TEST(QMLegacyPropertyGroupAPI, ContextCountPerClassType)
{
    // An iCount of -1 means that the class type has no known number of context values; bReported
    // tells whether asking for it through the reporting form raises a report.
    struct PropGroupCase {
        int iClassType;
        int iCount;
        bool bReported;
    };
    // The number 106 is a hole inside the run from 100 to 129 and is treated as unknown. Both 499
    // and 500 give -1, but only 499 is reported: from 500 on, a missing count is a normal answer.
    const PropGroupCase aCases[] = {
        {100, 1, false}, {101, 1, false}, {102, 1, false}, {103, 1, false}, {104, 2, false}, {105, 1, false},
        {107, 1, false}, {108, 3, false}, {109, 3, false}, {110, 4, false}, {111, 5, false}, {112, 2, false},
        {113, 2, false}, {114, 1, false}, {115, 2, false}, {116, 2, false}, {117, 2, false}, {118, 2, false},
        {119, 4, false}, {120, 1, false}, {121, 2, false}, {122, 2, false}, {123, 3, false}, {124, 3, false},
        {125, 2, false}, {126, 3, false}, {127, 1, false}, {128, 1, false}, {129, 2, false},
        {106, -1, true}, {99, -1, true},  {130, -1, true}, {-1, -1, true},  {0, -1, true},   {499, -1, true},
        {500, -1, false}, {501, -1, false}, {100000, -1, false},
    };
    for (const PropGroupCase& c : aCases) {
        // Adds the class type to a failure message, since the expectations below are the same
        // lines for each row.
        SCOPED_TRACE(c.iClassType);
        qdltest::ExpectAsserts asserts;
        EXPECT_EQ(QMLegacyPropertyGroupAPI::GetNumContextValues(c.iClassType), c.iCount);
        EXPECT_EQ(PropGroupCountUnhandled(asserts), c.bReported ? 1u : 0u);
        // The quiet forms (types read from a file) report nothing.
        EXPECT_EQ(QMLegacyPropertyGroupAPI::FindNumContextValues(c.iClassType), c.iCount);
        // The group turns an unknown count of -1 into an empty context, so its own count is 0. The
        // total number of reports must still be the one from GetNumContextValues, which proves
        // that the quiet calls added none.
        PropGroupRef pGroup = new QMLegacyPropertyGroupAPI;
        pGroup->SetClassType(c.iClassType, false);
        EXPECT_EQ(pGroup->GetContextCount(), c.iCount < 0 ? 0 : c.iCount);
        EXPECT_EQ(asserts.count(), c.bReported ? 1u : 0u);
    }
}

TEST(QMLegacyPropertyGroupAPI, ClassTypeSizesAnUnsetContext)
{
    PropGroupRef pGroup = new QMLegacyPropertyGroupAPI;
    pGroup->SetClassType(QM_CT_COLOR_LEGEND_LEVEL);
    // The marker is written as a number here, so a change of the stored value fails this test even
    // if the named constant changes with it.
    EXPECT_EQ(PropGroupInts(pGroup->GetContext()), std::vector<int>(5, 2147483646));
    // Validity is checked before each write, so one slot still unset is shown to be enough to make
    // the context invalid. The slots end up holding 10 to 14, hence the 14 at index 4.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(pGroup->IsContextValid());
        pGroup->SetContext(i, i + 10);
    }
    EXPECT_TRUE(pGroup->IsContextValid());
    EXPECT_EQ(pGroup->GetContext(4), 14);
    // Validity follows the current values: writing the marker back into one filled slot makes the
    // whole context invalid again.
    pGroup->SetContext(2, QM_CONTEXT_VALUE_UNSET);
    EXPECT_FALSE(pGroup->IsContextValid());

    // Setting another class type discards the old context. The five slots become one unset slot,
    // and the 10 that was in slot 0 does not survive.
    pGroup->SetClassType(QM_CT_VIEW_SETTINGS);
    EXPECT_EQ(PropGroupInts(pGroup->GetContext()), std::vector<int>(1, 2147483646));

    {
        qdltest::ExpectAsserts asserts;
        // An unknown class type is reported but stored all the same, with an empty context.
        // IsContextValid then returns false and reports once more, which brings the count to 2;
        // reading the type and the count adds nothing.
        pGroup->SetClassType(106);
        EXPECT_EQ(PropGroupCountUnhandled(asserts), 1u);
        EXPECT_EQ(pGroup->GetClassType(), 106);
        EXPECT_EQ(pGroup->GetContextCount(), 0);
        EXPECT_FALSE(pGroup->IsContextValid());
        EXPECT_EQ(PropGroupCountUnhandled(asserts), 2u);
    }

    qdltest::ExpectAsserts asserts;
    // A user class has no prescribed number of values, so an empty context counts as valid here,
    // unlike for the unknown type 106 above.
    pGroup->SetClassType(QM_CT_USER_CLASS_BASE);
    EXPECT_EQ(pGroup->GetContextCount(), 0);
    EXPECT_TRUE(pGroup->IsContextValid());
    EXPECT_EQ(asserts.count(), 0u);
}

TEST(QMLegacyPropertyGroupAPI, ContextSettersCheckIndexAndLength)
{
    PropGroupRef pGroup = PropGroupMake(QM_CT_CUTPLANE, -1);
    qdltest::ExpectAsserts asserts;
    // This class type has two context values. An array of three is refused as a whole, not cut
    // down to fit.
    pGroup->SetContext(QMMakeIntArray(1, 2, 3));
    EXPECT_TRUE(asserts.saw("m_aiContext.GetNumItems() == aiContext.GetNumItems()"));
    EXPECT_EQ(pGroup->GetContextCount(), 2);
    // Index 2 is one past the end and -1 is before the start. Each is reported, which with the
    // length mismatch above makes three reports.
    pGroup->SetContext(2, 7);
    pGroup->SetContext(-1, 7);
    EXPECT_EQ(asserts.exprs().size(), 3u);
    EXPECT_TRUE(asserts.saw("(iIndex >= 0) && iIndex < m_aiContext.GetNumItems()"));
    // Reading out of range gives 0 with a report worded differently from the setter's. The 0 alone
    // cannot be told from a stored 0.
    EXPECT_EQ(pGroup->GetContext(2), 0);
    EXPECT_TRUE(asserts.saw("iIndex < m_iNumItems"));

    pGroup->SetContext(QMMakeIntArray(3, 4));
    EXPECT_EQ(PropGroupInts(pGroup->GetContext()), (std::vector<int>{3, 4}));
    EXPECT_TRUE(pGroup->IsContextValid());
}

TEST(QMLegacyPropertyGroupAPI, UserContextStartsUnset)
{
    PropGroupRef pGroup = PropGroupMake(QM_CT_USER_CLASS_BASE + 7, -1);
    // A user class starts without slots, so this call sets their number. They hold the unset
    // marker and the context stays invalid until it is filled.
    pGroup->AllocUserContext(3);
    EXPECT_EQ(PropGroupInts(pGroup->GetContext()), std::vector<int>(3, 2147483646));
    EXPECT_FALSE(pGroup->IsContextValid());
    pGroup->SetContext(QMMakeIntArray(1, 2, 3));
    EXPECT_TRUE(pGroup->IsContextValid());

    qdltest::ExpectAsserts asserts;
    // A count below 1 is reported and the call leaves the existing slots and their values 1, 2, 3
    // as they were.
    pGroup->AllocUserContext(0);
    pGroup->AllocUserContext(-2);
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"iNumValues > 0", "iNumValues > 0"}));
    EXPECT_EQ(PropGroupInts(pGroup->GetContext()), (std::vector<int>{1, 2, 3}));

    // A documented class is reported and allocated all the same.
    pGroup->SetClassType(QM_CT_VIEW_SETTINGS);
    // The class type set just before gave one slot; the call replaces it with two in spite of the
    // report.
    pGroup->AllocUserContext(2);
    EXPECT_TRUE(asserts.saw("GetClassType() >= QM_CT_USER_CLASS_BASE"));
    EXPECT_EQ(pGroup->GetContextCount(), 2);
}

// Both edges of the accepted ranges are probed: 15900 and 16000 are in while 15899 and 16001 are
// out, and 50000 is in while 49999 is out.
TEST(QMLegacyPropertyGroupAPI, UserPropertyRanges)
{
    for (int i : {15900, 15950, 16000, 50000, 2000000000}) EXPECT_TRUE(QMLegacyPropertyGroupAPI::IsUserProperty(i)) << i;
    for (int i : {15899, 16001, 49999, 1001, 0, -1}) EXPECT_FALSE(QMLegacyPropertyGroupAPI::IsUserProperty(i)) << i;
}

// The last argument of a setter decides what happens to an ID already present: false appends
// another property with that ID, true overwrites the existing one.
TEST(QMLegacyPropertyGroupAPI, RepeatedIDsAppendOrReplace)
{
    PropGroupRef pGroup = new QMLegacyPropertyGroupAPI;
    ASSERT_TRUE(pGroup->SetInt(50001, 1, false));
    ASSERT_TRUE(pGroup->SetInt(50001, 2, false));
    EXPECT_EQ(pGroup->GetNumProperties(), 2);
    EXPECT_EQ(pGroup->GetNumPropertyValues(50001), 2);
    // With repeated IDs the plain getter reads the first value, so it gives 1 and not 2. The
    // default of -5 would show that nothing was found.
    EXPECT_EQ(pGroup->GetInt(50001, -5), 1);
    EXPECT_EQ(pGroup->FindPropertyIndex(50001, 1), 1);
    // The second argument counts occurrences of the ID from 0. A negative one is taken as 0, and
    // one past the last occurrence gives -1.
    EXPECT_EQ(pGroup->FindPropertyIndex(50001, -4), 0);
    EXPECT_EQ(pGroup->FindPropertyIndex(50001, 2), -1);

    PropGroupRef pOther = new QMLegacyPropertyGroupAPI;
    ASSERT_TRUE(pOther->SetInt(50001, 1, false));
    ASSERT_TRUE(pOther->SetInt(50001, 2, true));
    EXPECT_EQ(pOther->GetNumProperties(), 1);
    EXPECT_EQ(pOther->GetInt(50001, -5), 2);
    // Replacing changes the value's type too.
    ASSERT_TRUE(pOther->SetString(50001, QMString(L"s"), true));
    EXPECT_EQ(pOther->GetProperty(0)->GetDataType(), QM_PT_STRING);
    EXPECT_TRUE(pOther->RemoveAllProperties());
    EXPECT_EQ(pOther->GetNumProperties(), 0);
    EXPECT_EQ(pOther->FindProperty(50001), nullptr);
}

TEST(QMLegacyPropertyGroupAPI, TypedSettersAndDefaultGetters)
{
    PropGroupRef pGroup = new QMLegacyPropertyGroupAPI;
    QMMatrix4 m;
    m.SetIdentity();
    bool bDeleted = false;
    // The test takes no reference of its own. Once stored, the object belongs to the group's value
    // alone, as the refCount of 1 below shows, so pObj must not be used after the group is gone.
    PropTracked* pObj = new PropTracked(&bDeleted);
    EXPECT_TRUE(pGroup->SetInt(1, 5, false));
    EXPECT_TRUE(pGroup->SetFloat(2, 1.5f, false));
    EXPECT_TRUE(pGroup->SetBool(3, true, false));
    EXPECT_TRUE(pGroup->SetVector(4, QMVector(1, 2, 3), false));
    EXPECT_TRUE(pGroup->SetMatrix(5, m, false));
    EXPECT_TRUE(pGroup->SetString(6, QMString(L"text"), false));
    EXPECT_TRUE(pGroup->SetByteColor(7, QMByteColor(1, 2, 3), false));
    EXPECT_TRUE(pGroup->SetResultID(8, QMResultID(4, 5), false));
    EXPECT_TRUE(pGroup->SetRefPointer(9, pObj, false));
    EXPECT_TRUE(pGroup->SetRGBAColor(11, QMRGBAColor(0, 0.5f, 1, 1), false));
    EXPECT_TRUE(pGroup->SetPartItem(12, QMPartItem(1, 2, 3, 4, 5, 6), false));
    EXPECT_EQ(pGroup->GetNumProperties(), 11);
    EXPECT_EQ(pObj->refCount(), 1);

    EXPECT_EQ(pGroup->GetInt(1, 0), 5);
    EXPECT_EQ(pGroup->GetFloat(2, 0), 1.5f);
    EXPECT_TRUE(pGroup->GetBool(3, false));
    EXPECT_TRUE(pGroup->GetVector(4, QMVector(0, 0, 0)) == QMVector(1, 2, 3));
    EXPECT_TRUE(pGroup->GetMatrix(5, QMMatrix4(0.0)) == m);
    EXPECT_EQ(std::wstring(pGroup->GetString(6, QMString()).CStr()), L"text");
    EXPECT_TRUE(pGroup->GetByteColor(7, QMByteColor(0, 0, 0)) == QMByteColor(1, 2, 3));
    EXPECT_TRUE(pGroup->GetResultID(8, QMResultID()) == QMResultID(4, 5));
    EXPECT_EQ(pGroup->FindProperty(9)->GetRefPointer(), pObj);
    EXPECT_TRUE(pGroup->FindProperty(11)->GetRGBAColor() == QMRGBAColor(0, 0.5f, 1, 1));
    EXPECT_TRUE(pGroup->GetPartItem(12, QMPartItem()) == QMPartItem(1, 2, 3, 4, 5, 6));

    // Defaults where the group has no value of the ID.
    EXPECT_EQ(pGroup->GetFloat(1234, 2.5f), 2.5f);
    EXPECT_EQ(std::wstring(pGroup->GetString(1234, QMString(L"d")).CStr()), L"d");
    EXPECT_TRUE(pGroup->GetPartItem(1234, QMPartItem()) == QMPartItem());

    // A value of another type is read through the asked getter: reported, zero.
    {
        qdltest::ExpectAsserts asserts;
        // The default of 99 is for a missing ID only. Here the ID exists but holds a string, so
        // both the type check and the size check fail and the result is 0.
        EXPECT_EQ(pGroup->GetInt(6, 99), 0);
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"m_dataType == QM_PT_INT",
                                                             "m_aubData.GetNumItems() == sizeof(QMint)"}));
    }

    // Destroying the group deletes its values, which release what they hold.
    pGroup = nullptr;
    EXPECT_TRUE(bDeleted);
}

// The capture gathers the reports of the whole test, and saw() looks through them all, so these
// checks prove that a report was made but not which call made it.
TEST(QMLegacyPropertyGroupAPI, FailedLookupsGiveNull)
{
    PropGroupRef pGroup = new QMLegacyPropertyGroupAPI;
    pGroup->SetInt(1, 1, false);
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(pGroup->GetOrCreateProperty(-1, false), nullptr);
    // A setter that cannot get a property returns false, and the count of 1 below shows that no
    // half-made property is left behind.
    EXPECT_FALSE(pGroup->SetInt(-1, 3, false));
    EXPECT_FALSE(pGroup->SetString(-1, QMString(L"x"), true));
    EXPECT_EQ(pGroup->GetNumProperties(), 1);
    EXPECT_TRUE(asserts.saw("iPropertyID != -1"));
    // The group has one property, so index 1 is the first one out of range.
    EXPECT_EQ(pGroup->GetProperty(1), nullptr);
    EXPECT_EQ(pGroup->GetProperty(-1), nullptr);
    EXPECT_TRUE(asserts.saw("iIndex >= 0 && iIndex < m_apValues.GetSize()"));
    EXPECT_EQ(pGroup->FindProperty(-1), nullptr);
    EXPECT_TRUE(asserts.saw("iID >= 0"));
    EXPECT_TRUE(asserts.saw("iID != -1"));
    EXPECT_EQ(pGroup->GetGroup(0), nullptr);
    EXPECT_TRUE(asserts.saw("iIndex >= 0 && iIndex < m_papGroups->GetSize()"));
}

TEST(QMLegacyPropertyGroupAPI, ArrayValuesInElementOrder)
{
    PropGroupRef pGroup = new QMLegacyPropertyGroupAPI;
    // An unrelated property comes first, so the array's elements do not start at property index 0
    // and the walk has to find them by ID.
    pGroup->SetInt(5, 100, false);
    const QMIntArray aiValues = QMMakeIntArray(3, 1, 2);
    // An array is stored as one property per element, all with the same ID and in element order.
    ASSERT_TRUE(pGroup->SetIntValues(12002, &aiValues));
    QMIntArray aiBack;
    ASSERT_TRUE(pGroup->GetIntValues(12002, &aiBack));
    EXPECT_EQ(PropGroupInts(aiBack), (std::vector<int>{3, 1, 2}));

    // A result ID value gives its result ID; another type stops the walk.
    pGroup->SetResultID(12002, QMResultID(8, 2), false);
    pGroup->SetFloat(12002, 1.0f, false);
    pGroup->SetInt(12002, 9, false);
    // The walk yields 3, 1, 2 and then 8 from the result ID (8, 2), and fails at the float without
    // reaching the 9. What was read before the failure stays in the array. The earlier contents
    // are dropped first, or there would be seven items instead of four.
    EXPECT_FALSE(pGroup->GetIntValues(12002, &aiBack));
    EXPECT_EQ(PropGroupInts(aiBack), (std::vector<int>{3, 1, 2, 8}));

    QMResultSectionIDArray aPairs;
    aPairs.Append(QMResultID(4, 1));
    aPairs.Append(QMResultID(6, -1));
    ASSERT_TRUE(pGroup->SetResultIDValues(12010, &aPairs));
    // A plain int is accepted as a result ID too and gets -1 as its second part, so this 7 is read
    // back as (7, -1).
    pGroup->SetInt(12010, 7, false);
    QMResultSectionIDArray aBack;
    ASSERT_TRUE(pGroup->GetResultIDValues(12010, &aBack));
    ASSERT_EQ(aBack.GetNumItems(), 3);
    EXPECT_TRUE(aBack.Get(0) == QMResultID(4, 1));
    EXPECT_TRUE(aBack.Get(1) == QMResultID(6, -1));
    EXPECT_TRUE(aBack.Get(2) == QMResultID(7, -1));
    // Ints 3, 1, 2 and the pair (8, 2), then the float stops the walk.
    EXPECT_FALSE(pGroup->GetResultIDValues(12002, &aBack));
    ASSERT_EQ(aBack.GetNumItems(), 4);
    EXPECT_TRUE(aBack.Get(0) == QMResultID(3, -1));
    EXPECT_TRUE(aBack.Get(3) == QMResultID(8, 2));

    QMStringArray asNames;
    asNames.Append(QMString(L"a"));
    asNames.Append(QMString(L"b"));
    ASSERT_TRUE(pGroup->SetStringValues(9016, &asNames));
    EXPECT_EQ(pGroup->GetNumPropertyValues(9016), 2);
    // The strings were appended one after the other, so the second sits right behind the first in
    // the property list.
    EXPECT_EQ(std::wstring(pGroup->GetProperty(pGroup->FindPropertyIndex(9016, 0) + 1)->GetString().CStr()), L"b");

    // The setters return false for a null array. They are called before the capture begins, so the
    // exact list below covers the two getters only.
    EXPECT_FALSE(pGroup->SetIntValues(1, nullptr));
    EXPECT_FALSE(pGroup->SetStringValues(1, nullptr));
    EXPECT_FALSE(pGroup->SetResultIDValues(1, nullptr));
    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(pGroup->GetIntValues(1, nullptr));
    EXPECT_FALSE(pGroup->GetResultIDValues(1, nullptr));
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"paiValues", "paValues"}));
}

TEST(QMLegacyPropertyGroupAPI, SetColorTruncatesToBytes)
{
    PropGroupRef pGroup = new QMLegacyPropertyGroupAPI;
    const float afColor[3] = {1.0f, 0.5f, 0.0f};
    ASSERT_TRUE(pGroup->SetColor(1, afColor, false));
    // Each channel is multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and is stored as
    // 127.
    EXPECT_TRUE(pGroup->GetByteColor(1, QMByteColor(9, 9, 9)) == QMByteColor(255, 127, 0));

    qdltest::ExpectAsserts asserts;
    // Only the first channel is out of range, as -0.0 compares equal to 0. The value is stored
    // regardless: 1.5 * 255 is cut to 382, and its low byte is 382 - 256 = 126. The last channel
    // is 63.75, cut to 63.
    const float afOut[3] = {1.5f, -0.0f, 0.25f};
    ASSERT_TRUE(pGroup->SetColor(2, afOut, false));
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"(pfColor[0] >= 0.0f) && (pfColor[0] <= 1.0f)"}));
    EXPECT_TRUE(pGroup->GetByteColor(2, QMByteColor(9, 9, 9)) == QMByteColor(126, 0, 63));
    EXPECT_FALSE(pGroup->SetColor(3, nullptr, false));
    EXPECT_TRUE(asserts.saw("pfColor"));
    EXPECT_EQ(pGroup->GetNumProperties(), 2);
}

// A sub-group without an ID gets one above the highest in use, starting from 0. One that brings
// its own ID keeps it, even when a sibling already has the same.
TEST(QMLegacyPropertyGroupAPI, SubGroupIDsAndLookup)
{
    PropGroupRef pParent = new QMLegacyPropertyGroupAPI;
    PropGroupRef pFirst = PropGroupMake(QM_CT_CUTPLANE, -1);
    ASSERT_TRUE(pParent->AddGroup(pFirst.p()));
    EXPECT_EQ(pFirst->GetID(), 0);
    EXPECT_EQ(pFirst->refCount(), 2);
    ASSERT_TRUE(pParent->AddGroup(PropGroupMake(QM_CT_ISO_SURFACE, 4).p()));
    PropGroupRef pNext = PropGroupMake(QM_CT_CUTPLANE, -1);
    ASSERT_TRUE(pParent->AddGroup(pNext.p()));
    // The sub-group with ID 4 raised the next ID to 5, so the unused IDs 1 to 3 are not filled in.
    EXPECT_EQ(pNext->GetID(), 5);
    PropGroupRef pThree = PropGroupMake(QM_CT_CUTPLANE, 3);
    ASSERT_TRUE(pParent->AddGroup(pThree.p()));
    ASSERT_TRUE(pParent->AddGroup(PropGroupMake(QM_CT_ISO_SURFACE, 3).p()));
    EXPECT_EQ(pThree->GetID(), 3);
    EXPECT_EQ(pParent->GetNumGroups(), 5);
    EXPECT_EQ(pParent->GetNextGroupID(), 6);

    // The list is now, by index: cut plane 0, iso surface 4, cut plane 5, cut plane 3, iso surface
    // 3. In a search, -1 for the ID or the type matches anything, and the last argument picks the
    // occurrence among the matches, with a negative one taken as 0.
    EXPECT_EQ(pParent->FindGroupIndex(-1, QM_CT_CUTPLANE, 0), 0);
    EXPECT_EQ(pParent->FindGroupIndex(-1, QM_CT_CUTPLANE, 1), 2);
    EXPECT_EQ(pParent->FindGroupIndex(-1, QM_CT_CUTPLANE, 4), -1);
    EXPECT_EQ(pParent->FindGroupIndex(3, -1, 0), 3);
    EXPECT_EQ(pParent->FindGroupIndex(3, QM_CT_ISO_SURFACE, 0), 4);
    EXPECT_EQ(pParent->FindGroupIndex(-1, QM_CT_CUTPLANE, -7), 0);
    {
        qdltest::ExpectAsserts asserts;
        // Leaving both open is reported, but the search still runs and counts every sub-group, so
        // occurrence 1 is index 1.
        EXPECT_EQ(pParent->FindGroupIndex(-1, -1, 1), 1);
        EXPECT_TRUE(asserts.saw("iID != -1 || iGroupType != -1"));
    }

    // Removal keeps the order of the others; a sub-group held elsewhere lives on.
    pParent->RemoveGroupsOfType(QM_CT_CUTPLANE);
    ASSERT_EQ(pParent->GetNumGroups(), 2);
    EXPECT_EQ(pParent->GetGroup(0)->GetID(), 4);
    EXPECT_EQ(pParent->GetGroup(1)->GetID(), 3);
    EXPECT_EQ(pParent->GetGroup(1)->GetClassType(), QM_CT_ISO_SURFACE);
    // Only the test's handle is left, which shows that the parent gave up its reference on
    // removal.
    EXPECT_EQ(pFirst->refCount(), 1);
    EXPECT_EQ(pThree->refCount(), 1);

    bool bDeleted = false;
    // No handle is kept, so the parent is the sole owner and RemoveAllGroups has to destroy the
    // group.
    pParent->AddGroup(new PropTrackedGroup(&bDeleted));
    EXPECT_TRUE(pParent->RemoveAllGroups());
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(pParent->GetNumGroups(), 0);

    // The largest ID has no successor; the next ID does not wrap to a negative one.
    ASSERT_TRUE(pParent->AddGroup(PropGroupMake(QM_CT_CUTPLANE, 2147483647).p()));
    EXPECT_EQ(pParent->GetNextGroupID(), 2147483647);
}

// A group never holds itself, directly or deeper: such a cycle of
// references would never be freed.
TEST(QMLegacyPropertyGroupAPI, AddGroupRefusesCycles)
{
    bool bRootDeleted = false, bMiddleDeleted = false, bLeafDeleted = false;
    PropGroupRef pRoot = new PropTrackedGroup(&bRootDeleted);
    PropGroupRef pMiddle = new PropTrackedGroup(&bMiddleDeleted);
    PropGroupRef pLeaf = new PropTrackedGroup(&bLeafDeleted);
    ASSERT_TRUE(pRoot->AddGroup(pMiddle.p()));
    ASSERT_TRUE(pMiddle->AddGroup(pLeaf.p()));
    // Sharing a sub-group is fine.
    ASSERT_TRUE(pRoot->AddGroup(pLeaf.p()));
    // The three references are the local handle, pMiddle and pRoot.
    EXPECT_EQ(pLeaf->refCount(), 3);

    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(pRoot->AddGroup(nullptr));
    // Adding a group to itself is caught by its own check, before the search for cycles. The next
    // two calls fail in that search, since pRoot and pMiddle both hold pLeaf.
    EXPECT_FALSE(pLeaf->AddGroup(pLeaf.p()));
    EXPECT_FALSE(pLeaf->AddGroup(pRoot.p()));
    EXPECT_FALSE(pLeaf->AddGroup(pMiddle.p()));
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"pGroup", "pGroup != this", "!pGroup->HoldsGroup(this)",
                                                         "!pGroup->HoldsGroup(this)"}));
    EXPECT_EQ(pLeaf->GetNumGroups(), 0);
    // A refused call must not keep a reference, or pRoot could not be destroyed below.
    EXPECT_EQ(pRoot->refCount(), 1);
    EXPECT_TRUE(pRoot->HoldsGroup(pLeaf.p()));
    EXPECT_FALSE(pLeaf->HoldsGroup(pRoot.p()));

    // Dropping these two handles destroys nothing, because pRoot still holds both groups.
    // Releasing pRoot then takes down pMiddle, and pLeaf goes once both of its holders have let
    // go.
    pMiddle = nullptr;
    pLeaf = nullptr;
    EXPECT_FALSE(bMiddleDeleted);
    pRoot = nullptr;
    EXPECT_TRUE(bRootDeleted);
    EXPECT_TRUE(bMiddleDeleted);
    EXPECT_TRUE(bLeafDeleted);
}

} // namespace test_QMOLegacyPropertyGroupAPI
