// The meta-data info records, the part info array's ID map and the result info.
#include "QMODataResultInfo.h"
#include "QMODatabaseMetaData.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_QMODataInfo {

namespace {

using namespace qmfemtest;

std::string Text(const QMString& s) { return qdltest::ascii(QMToQdlString(s)); }

// Created with plain new and handed to an array by the tests, which don't delete it themselves.
QMDataFEMPartInfo* Part(int iID, const char* pszName = "")
{
    QMDataFEMPartInfo* pInfo = new QMDataFEMPartInfo;
    pInfo->SetPartID(iID);
    pInfo->SetName(QMString(pszName));
    return pInfo;
}

// Without an ID string the record falls back to one built from its name and mapping. The tests use
// both kinds.
QMDataResultInfo* Result(int iID, const char* pszIDString = nullptr)
{
    QMDataResultInfo* pInfo = new QMDataResultInfo;
    pInfo->m_iID = iID;
    if (pszIDString) pInfo->SetIDString(QMString(pszIDString));
    return pInfo;
}

TEST(QMODataInfo, StateInfoResultLists)
{
    QMDataStateInfo state;
    // A null list means that no results were ever assigned. After an assignment, a category
    // without results has an empty list instead, so readers must handle both.
    EXPECT_EQ(state.GetScalarResultIDs(), nullptr);
    EXPECT_EQ(state.m_referenceType, 0);
    EXPECT_EQ(Text(state.GetReferenceTypeText()), "Time");
    state.m_referenceType = 2;
    EXPECT_EQ(Text(state.GetReferenceTypeText()), "Load case");
    // A reference type without a known text gives an empty string, not an assertion.
    state.m_referenceType = 3;
    EXPECT_TRUE(state.GetReferenceTypeText().IsEmpty());

    QMDatabaseMetaData meta;
    meta.GetResultInfos(QM_RESTYPE_SCALAR)->Add(Result(1));
    meta.GetResultInfos(QM_RESTYPE_VECTOR)->Add(Result(2));
    meta.GetResultInfos(QM_RESTYPE_VISIBILITY)->Add(Result(4));
    // ID 4 is registered as a visibility and as a tensor result on purpose. The ambiguous case
    // further down needs an ID that fits two categories.
    meta.GetResultInfos(QM_RESTYPE_TENSOR)->Add(Result(4));
    const QMIntArray aiIDs = Ints({1, 2, 1});
    // Sorts one flat ID list into categories by looking up each ID in the meta data. From 1, 2, 1
    // the scalar list gets 1 twice, because repeats are kept at this point, and the vector list
    // gets 2.
    state.SetResultIDs(&meta, &aiIDs);
    EXPECT_EQ(Items(state.GetScalarResultIDs()), (std::vector<int>{1, 1}));
    EXPECT_EQ(Items(state.GetVectorResultIDs()), (std::vector<int>{2}));
    ASSERT_NE(state.GetElementResultIDs(), nullptr);
    EXPECT_EQ(state.GetElementResultIDs()->GetNumItems(), 0);
    // Adding a single ID, unlike assigning a list, skips an ID that is already there. It doesn't
    // consult the meta data: 9 is accepted although no such result is registered.
    state.AddScalarResultID(1);
    EXPECT_EQ(Items(state.GetScalarResultIDs()), (std::vector<int>{1, 1}));
    state.AddScalarResultID(9);
    EXPECT_EQ(state.GetScalarResultIDs()->Get(2), 9);

    QMDataStateInfo copy(state);
    EXPECT_EQ(Items(copy.GetVectorResultIDs()), (std::vector<int>{2}));
    // The copy owns its own lists. A shared pointer would let a later reassignment of the original
    // change the copy.
    EXPECT_NE(copy.GetVectorResultIDs(), state.GetVectorResultIDs());
    // A null ID list takes the state back to having no lists at all, rather than to empty ones.
    state.SetResultIDs(&meta, nullptr);
    EXPECT_EQ(state.GetScalarResultIDs(), nullptr);
    EXPECT_EQ(state.GetVisibilityResultIDs(), nullptr);
    // Assignment also has to drop what the target held: the copy still had vector result 2 and
    // must end up with null.
    copy = state;
    EXPECT_EQ(copy.GetVectorResultIDs(), nullptr);

    qdltest::ExpectAsserts expect;
    // 4 fits two categories and 77 fits none, so each triggers its own assertion. The assignment
    // carries on after both, and 4 goes to a single list.
    const QMIntArray aiOdd = Ints({4, 77});
    state.SetResultIDs(&meta, &aiOdd);
    EXPECT_TRUE(expect.saw("iNumCat == 1"));
    EXPECT_TRUE(expect.saw("pScl || pVec || pDis || pTns || pElm || pVis"));
    EXPECT_EQ(Items(state.GetTensorResultIDs()), (std::vector<int>{4})); // tensor before visibility
    EXPECT_EQ(state.GetVisibilityResultIDs()->GetNumItems(), 0);
    QMDataStateInfo fresh;
    // Adding doesn't create a missing list. On a state that never had results assigned it asserts
    // and drops the ID, so SetResultIDs has to come first.
    fresh.AddVectorResultID(3);
    EXPECT_TRUE(expect.saw("m_paiVectorResultIDs"));
    EXPECT_EQ(fresh.GetVectorResultIDs(), nullptr);
}

TEST(QMODataInfo, PartInfoAttributes)
{
    QMDataFEMPartInfo part;
    EXPECT_EQ(part.GetID(), -1);
    EXPECT_EQ(part.m_color.r, -1.0f);
    part.SetAttribute(QMString("b"), QMString("1"));
    // The first value wins: setting an existing attribute again changes nothing, and "b" stays
    // "1".
    part.SetAttribute(QMString("b"), QMString("2"));
    part.SetAttribute(QMString("a"), QMString("3"));
    // The empty string is a valid attribute name and counts as the third entry.
    part.SetAttribute(QMString(""), QMString("4"));
    EXPECT_EQ(part.GetNumAttributes(), 3);
    EXPECT_EQ(Text(part.GetAttribute(QMString("b"))), "1");
    // Names come back sorted, not in the order they were set: b, a and the empty name are returned
    // as empty, a, b.
    const QMStringArray asNames = part.GetAttributeNames();
    ASSERT_EQ(asNames.GetNumItems(), 3);
    EXPECT_TRUE(asNames.Get(0).IsEmpty());
    EXPECT_EQ(Text(asNames.Get(1)), "a");
    EXPECT_EQ(Text(asNames.Get(2)), "b");
    const QMString& sMissing = part.GetAttribute(QMString("zz"));
    EXPECT_TRUE(sMissing.IsEmpty());
    // Compares addresses, not texts. Two different parts return the same empty string object, so
    // the reference to a missing attribute doesn't point into the part that was asked.
    EXPECT_EQ(&sMissing, &QMDataFEMPartInfo().GetAttribute(QMString("other")));
    QMDataFEMPartInfo copy(part);
    EXPECT_EQ(Text(copy.GetAttribute(QMString("a"))), "3");
}

// Each edit is followed by a look-up, because a stored ID-to-index map goes stale as soon as
// entries shift, change or disappear.
TEST(QMODataInfo, PartInfoMapStaysCurrent)
{
    QMDataFEMPartInfoINPArray parts;
    parts.Add(Part(10, "ten"));
    parts.Add(Part(20, "twenty"));
    EXPECT_EQ(parts.FindIndexByID(20), 1);
    EXPECT_EQ(parts.FindIndexByID(30), -1);
    EXPECT_EQ(parts.FindIndexByName(QMString("ten")), 0);
    parts.RemoveAt(0, 1, true);
    // Removing entry 0 moves part 20 from index 1 to 0, so dropping only the removed ID from the
    // map wouldn't be enough.
    EXPECT_EQ(parts.FindIndexByID(20), 0);
    EXPECT_EQ(parts.FindIndexByID(10), -1);
    parts.SetAt(0, Part(40), true);
    EXPECT_EQ(parts.FindIndexByID(20), -1);
    EXPECT_EQ(parts.FindByID(40)->GetID(), 40);
    // An ID changed in place is found under its new ID.
    parts.GetAt(0)->SetPartID(41);
    EXPECT_EQ(parts.FindIndexByID(40), -1);
    EXPECT_EQ(parts.FindIndexByID(41), 0);
    // Growing from one entry to index 3 leaves a gap at 1 and 2 that look-ups have to pass over.
    // Removing part 41 then moves part 50 from 3 to 2, and shrinking to two entries cuts it off.
    EXPECT_TRUE(parts.SetAtGrow(3, Part(50), true));
    EXPECT_EQ(parts.FindIndexByID(50), 3);
    EXPECT_TRUE(parts.RemoveByID(41));
    EXPECT_EQ(parts.FindIndexByID(50), 2);
    parts.SetSize(2);
    EXPECT_EQ(parts.FindIndexByID(50), -1);
    {
        qdltest::ExpectAsserts expect;
        // A null insert is refused with an assertion and leaves the size at 2.
        EXPECT_FALSE(parts.InsertAt(0, nullptr, 1));
        EXPECT_TRUE(expect.saw("Not supported") || expect.count() == 1u);
    }
    EXPECT_EQ(parts.GetSize(), 2);
    parts.Add(Part(10));
    parts.RemoveAll();
    EXPECT_EQ(parts.FindIndexByID(10), -1);
    EXPECT_EQ(parts.FindByID(10), nullptr);
}

TEST(QMODataInfo, GeometryInfo)
{
    QMDataFEMGeometryInfo any;
    // An info without geometry IDs applies to every geometry, so it even accepts -1. Once it has
    // an ID, only listed IDs match.
    EXPECT_TRUE(any.HasID(-1));
    EXPECT_TRUE(any.HasID(123));
    QMDataFEMGeometryInfo one;
    one.SetFEMGeometryID(5);
    EXPECT_TRUE(one.HasID(5));
    EXPECT_FALSE(one.HasID(6));
    QMDataFEMGeometryInfo two;
    two.SetFEMGeometryIDs(Ints({5, 6}));
    EXPECT_TRUE(two.HasID(6));
    two.GetPartInfos()->Add(Part(3));
    two.GetPartInfos()->Add(Part(1));
    two.GetPartInfos()->Add(Part(3));
    // The old content 99 must vanish, since the list is replaced and not extended. Parts 3, 1, 3
    // give 3, 1: each ID once, in order of first appearance.
    QMIntArray aiPartIDs = Ints({99});
    two.GetPartIDs(&aiPartIDs);
    EXPECT_EQ(Items(&aiPartIDs), (std::vector<int>{3, 1}));

    QMDataFEMGeometryInfo copy(two);
    EXPECT_EQ(copy.GetPartInfos()->GetSize(), 3);
    // The part infos are copied as objects, not as pointers, so the two geometry infos can be
    // changed and destroyed independently. The repeated part 3 is kept.
    EXPECT_NE(copy.GetPartInfos()->GetAt(0), two.GetPartInfos()->GetAt(0));
    EXPECT_EQ(copy.GetPartInfos()->FindIndexByID(1), 1);
    // Gives the target an entry of its own, so that the assignment has something to remove from
    // both the array and its ID map.
    one.GetPartInfos()->Add(Part(8));
    one = two;
    EXPECT_EQ(one.GetPartInfos()->GetSize(), 3);
    EXPECT_EQ(one.GetPartInfos()->FindIndexByID(8), -1);
    one.ClearFEMGeometryIDs();
    EXPECT_TRUE(one.HasID(77));

    // An array of geometry infos takes only infos with IDs.
    QMDataFEMGeometryInfoINPArray geometries;
    QMDataFEMGeometryInfo* pWithout = new QMDataFEMGeometryInfo;
    qdltest::ExpectAsserts expect;
    // An info without IDs matches any geometry, yet the array's own check doesn't regard it as
    // having an ID, and adding it asserts.
    geometries.Add(pWithout);
    EXPECT_TRUE(expect.saw("CheckID(pObj)"));
}

TEST(QMODataInfo, CopiesOfTheOtherRecords)
{
    QMDataTransformationInfo transformation;
    transformation.m_iID = 4;
    transformation.m_aiFEMModelIDs = Ints({1, 2});
    QMDataTransformationInfo copiedTransformation(transformation);
    EXPECT_EQ(Items(copiedTransformation.GetFEMModelIDs()), (std::vector<int>{1, 2}));

    QMDataElementPropertyInfo property;
    property.m_iID = 7;
    property.m_sName = QMString("thickness");
    QMDataElementPropertyName* pName = new QMDataElementPropertyName;
    pName->m_iID = 1;
    pName->m_sName = QMString("t");
    property.m_apNames.Add(pName);
    QMDataElementPropertyInfo copiedProperty(property);
    EXPECT_EQ(copiedProperty.GetID(), 7);
    ASSERT_EQ(copiedProperty.m_apNames.GetSize(), 1);
    // Copying clones the names. With shared pointers, both arrays would refer to the same name
    // object.
    EXPECT_NE(copiedProperty.m_apNames.GetAt(0), pName);
    QMDataElementPropertyInfo other;
    other.m_apNames.Add(new QMDataElementPropertyName(*pName));
    other.m_apNames.GetAt(0)->m_iID = 2;
    // Assignment replaces the names instead of appending them: one entry remains, with ID 2.
    copiedProperty = other;
    EXPECT_EQ(copiedProperty.m_apNames.GetAt(0)->GetID(), 2);
    EXPECT_EQ(copiedProperty.m_apNames.GetSize(), 1);

    QMDataSetInfo set;
    EXPECT_EQ(set.m_iInteger, 0);
    QMDataResultSectionInfo section;
    EXPECT_EQ(section.m_iInteger, 0);
    EXPECT_TRUE(section.GetName().IsNull());
    QMDataFEMModelInfo model;
    EXPECT_FALSE(model.m_bLoad);
    // Unlike a new geometry info, a new model info doesn't match just any ID.
    EXPECT_FALSE(model.HasID(0));
}

TEST(QMODataInfo, ResultInfoDefaultsAndIDStrings)
{
    QMDataResultInfo info;
    EXPECT_EQ(info.m_resultType, QM_RESTYPE_SCALAR);
    EXPECT_EQ(info.m_mapping, QMFEM_RESMAPPING_UNKNOWN);
    EXPECT_EQ(info.m_fScaleFactor, 1.0f);
    EXPECT_EQ(info.m_iBaseResultID, -1);
    EXPECT_EQ(info.m_baseResultType, QM_RESTYPE_NONE);
    EXPECT_TRUE(info.m_bRead);
    // Empty and null are different states of a string. This text starts out empty but not null,
    // while the name and the calculator ID start out null.
    EXPECT_TRUE(info.m_sText6.IsEmpty() && !info.m_sText6.IsNull());
    EXPECT_TRUE(info.m_sName.IsNull() && info.m_sCalculatorID.IsNull());
    EXPECT_EQ(info.GetSectionIDs()->GetNumItems(), 0);

    // No ID string has been set, so GetIDString builds one: the name in capitals, blanks turned
    // into underscores, then a suffix for the mapping. The value 7 lies outside the known mappings
    // and gives no suffix.
    info.m_sName = QMString("von mises stress");
    const QMFEMResultMappingType mappings[] = {QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_ELEMENT,
                                               QMFEM_RESMAPPING_ELEMENT_NODES, QMFEM_RESMAPPING_ELEMENT_SURFACES,
                                               QMFEM_RESMAPPING_UNKNOWN, static_cast<QMFEMResultMappingType>(7)};
    const char* const suffixes[] = {"_N", "_E", "_EL", "_ES", "_UN", ""};
    for (int i = 0; i < 6; ++i) {
        info.m_mapping = mappings[i];
        EXPECT_EQ(Text(info.GetIDString()), std::string("VON_MISES_STRESS") + suffixes[i]);
    }
    // A string of white space counts as not set, so the built form returns. It has no suffix
    // because the loop left the mapping at 7.
    info.SetIDString(QMString(" \t\r\n"));
    EXPECT_EQ(Text(info.GetIDString()), "VON_MISES_STRESS");
    // A real ID string is returned as it is, without capitals or underscores.
    info.SetIDString(QMString("keep me"));
    EXPECT_EQ(Text(info.GetIDString()), "keep me");

    info.m_iDeriveOperation = 11;
    // This setter does normalise the base text, then adds a dot and the label in capitals.
    // Operation 0 has an empty label, so the dot is left out too.
    info.SetIDStringWithDerivedLabel(QMString("s base"));
    EXPECT_EQ(Text(info.m_sIDString), "S_BASE.VONMISES");
    info.m_iDeriveOperation = 0;
    info.SetIDStringWithDerivedLabel(QMString("s base"));
    EXPECT_EQ(Text(info.m_sIDString), "S_BASE");
    info.SetNameWithDerivedLabel(QMString("Stress"));
    EXPECT_EQ(Text(info.m_sName), "Stress");
    info.m_iDeriveOperation = 4;
    // In names the label goes in front, separated by a blank, and keeps its spelling. An empty
    // label adds no blank.
    info.SetNameWithDerivedLabel(QMString("Stress"));
    EXPECT_EQ(Text(info.m_sName), "All Stress");
    const char* const labels[] = {"", "X", "Y", "Z", "All", "XX", "YY", "ZZ", "XY", "YZ", "ZX", "vonMises",
                                  "1st Principal", "2nd Principal", "3rd Principal", "1st Principal",
                                  "2nd Principal", "3rd Principal", "", ""};
    for (int op = 0; op < 20; ++op) {
        // The last slot stands for an operation code out of range, so 19 is swapped for 99, whose
        // label must also be empty.
        info.m_iDeriveOperation = op == 19 ? 99 : op;
        EXPECT_EQ(Text(info.GetDerivedLabel()), labels[op]) << op;
    }
}

TEST(QMODataInfo, ResultTypesAndComponents)
{
    QMDataResultInfo info;
    info.m_iDeriveOperation = 18;
    info.SetResultTypeFromDeriveOperation();
    EXPECT_EQ(info.m_resultType, QM_RESTYPE_VECTOR);
    EXPECT_EQ(info.GetNumComponents(), 3);
    // An unknown operation leaves the result type alone, so the vector type set by operation 18
    // remains.
    info.m_iDeriveOperation = 99;
    info.SetResultTypeFromDeriveOperation();
    EXPECT_EQ(info.m_resultType, QM_RESTYPE_VECTOR);
    info.m_iDeriveOperation = 14;
    info.SetResultTypeFromDeriveOperation();
    EXPECT_EQ(info.GetNumComponents(), 1);
    info.SetResultType(QM_RESTYPE_TENSOR);
    EXPECT_EQ(info.GetNumComponents(), 6);
    info.SetResultType(QM_RESTYPE_VISIBILITY);
    EXPECT_EQ(info.GetNumComponents(), 0);
    info.SetResultType(QM_RESTYPE_ELEMENT);
    // Set up after the visibility query, so the single assertion counted belongs to the element
    // type. Both give 0 components, but only the element type asserts.
    qdltest::ExpectAsserts expect;
    EXPECT_EQ(info.GetNumComponents(), 0);
    EXPECT_EQ(expect.count(), 1u);
}

TEST(QMODataInfo, ResultInfoArrayFindsByIDString)
{
    QMDataResultInfoINPArray results;
    results.Add(Result(1, "A"));
    results.Add(Result(2, "B"));
    results.Add(Result(3, "A"));
    // Has no ID string, so it can only be found by the built one, TEMP_N.
    QMDataResultInfo* pNamed = Result(4);
    pNamed->m_sName = QMString("temp");
    pNamed->m_mapping = QMFEM_RESMAPPING_NODES;
    results.Add(pNamed);
    EXPECT_EQ(results.FindIndexByIDString(QMString("A")), 0);
    EXPECT_EQ(results.FindIndexByIDString(QMString("TEMP_N")), 3);
    // The comparison is case-sensitive.
    EXPECT_EQ(results.FindIndexByIDString(QMString("a")), -1);
    // The second argument lists array indices, not result IDs, and its order sets the order of the
    // search. Entries 2 and 0 both carry "A", so 2 wins, while the unrestricted search finds 0.
    const QMIntArray aiOnly = Ints({2, 0});
    EXPECT_EQ(results.FindIndexByIDString(QMString("A"), &aiOnly), 2);
    const QMIntArray aiNone = Ints({1});
    EXPECT_EQ(results.FindByIDString(QMString("A"), &aiNone), nullptr);
    EXPECT_EQ(results.FindByIDString(QMString("B"))->GetID(), 2);
    QMDataResultInfo copy(*pNamed);
    EXPECT_EQ(Text(copy.GetIDString()), "TEMP_N");
    qdltest::ExpectAsserts expect;
    // Index 9 is out of range: it asserts and is skipped, and the search goes on to index 1.
    const QMIntArray aiBad = Ints({9, 1});
    EXPECT_EQ(results.FindIndexByIDString(QMString("B"), &aiBad), 1);
    EXPECT_TRUE(expect.saw("iIdx >= 0 && iIdx < this->GetSize()"));
}

} // namespace

} // namespace test_QMODataInfo
