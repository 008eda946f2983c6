// The database meta data: info lists, ID lists, section pairs and look-ups.
#include "QMOConvert.h"
#include "QMODatabaseMetaData.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace test_QMODatabaseMetaData {

namespace {

using namespace qmfemtest;

// Pointers to members let one loop run the same check over many getters. Both kinds are const
// methods that fill an array supplied by the caller.
typedef void (QMDatabaseMetaData::*IDListOperation)(QMIntArray*) const;
typedef void (QMDatabaseMetaData::*PairOperation)(QMResultIDArray*) const;

struct IDList {
    // The name of the getter's output parameter. It is expected in the assertion text when null is
    // passed, so it has to match the spelling in the implementation.
    const char* parameter;
    IDListOperation operation;
};

// The tests for empty meta data and for null arguments run over this table, so a getter without a
// row isn't covered by them.
const IDList kIDLists[] = {
    {"paiStateIDs", &QMDatabaseMetaData::GetStateIDs},
    {"paiFEMModelIDs", &QMDatabaseMetaData::GetFEMModelIDs},
    {"paiFEMGeometryIDs", &QMDatabaseMetaData::GetFEMGeometryIDs},
    {"paiPartIDs", &QMDatabaseMetaData::GetPartIDs},
    {"paiScalarIDs", &QMDatabaseMetaData::GetScalarIDs},
    {"paiVectorIDs", &QMDatabaseMetaData::GetVectorIDs},
    {"paiDisplacementIDs", &QMDatabaseMetaData::GetDisplacementIDs},
    {"paiTensorIDs", &QMDatabaseMetaData::GetTensorIDs},
    {"paiVisibilityIDs", &QMDatabaseMetaData::GetVisibilityIDs},
    {"paiElementResultIDs", &QMDatabaseMetaData::GetElementResultIDs},
    {"paiTransformationIDs", &QMDatabaseMetaData::GetTransformationIDs},
    {"paiSetIDs", &QMDatabaseMetaData::GetSetIDs},
};

// Visibility results have an ID list in the table above but no entry for section pairs.
const PairOperation kPairOperations[] = {
    &QMDatabaseMetaData::GetScalarResultSectionIDs, &QMDatabaseMetaData::GetVectorResultSectionIDs,
    &QMDatabaseMetaData::GetDisplacementResultSectionIDs, &QMDatabaseMetaData::GetTensorResultSectionIDs,
    &QMDatabaseMetaData::GetElementResultSectionIDs};

std::vector<int> IDsOf(const QMDatabaseMetaData& meta, IDListOperation operation)
{
    // Starts with a foreign ID, so a getter that appends without clearing first shows up as a
    // leading 99.
    QMIntArray ai = Ints({99});
    (meta.*operation)(&ai);
    return Items(ai);
}

std::vector<std::pair<int, int>> Pairs(const QMResultIDArray& a)
{
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < a.GetNumItems(); ++i) v.emplace_back(a.Get(i).iID, a.Get(i).iSectionID);
    return v;
}

// Fits records with a public m_iID. Part and geometry infos take their IDs through setters and
// have their own builders.
template <class INFO>
INFO* Info(int iID)
{
    INFO* pInfo = new INFO;
    pInfo->m_iID = iID;
    return pInfo;
}

// An empty section list is the normal default and stands for a result without sections.
QMDataResultInfo* Result(int iID, const std::vector<int>& sections = {})
{
    QMDataResultInfo* pInfo = Info<QMDataResultInfo>(iID);
    for (int s : sections) pInfo->GetSectionIDs()->Append(s);
    return pInfo;
}

QMDataFEMPartInfo* PartInfo(int iID, const char* pszName)
{
    QMDataFEMPartInfo* pInfo = new QMDataFEMPartInfo;
    pInfo->SetPartID(iID);
    pInfo->SetName(QMString(pszName));
    return pInfo;
}

// An empty ID list makes an info that applies to every geometry. The part infos go into the new
// info's array, so a part pointer shouldn't be used for two geometries.
QMDataFEMGeometryInfo* Geometry(const std::vector<int>& ids, std::vector<QMDataFEMPartInfo*> parts)
{
    QMDataFEMGeometryInfo* pInfo = new QMDataFEMGeometryInfo;
    pInfo->SetFEMGeometryIDs(Ints(ids));
    for (QMDataFEMPartInfo* pPart : parts) pInfo->GetPartInfos()->Add(pPart);
    return pInfo;
}

std::string NameOf(const QMDataFEMPartInfo* pInfo)
{
    // Turns a failed look-up into text, so hits and misses are compared in the same way and a null
    // pointer is never dereferenced.
    return pInfo ? qdltest::ascii(QMToQdlString(pInfo->GetName())) : std::string("(none)");
}

} // namespace

TEST(QMODatabaseMetaData, NewMetaDataIsEmpty)
{
    qdl::ref<QMDatabaseMetaData> meta(new QMDatabaseMetaData);
    // One reference, one count. A higher number would keep the object alive after its last
    // reference is gone.
    EXPECT_EQ(1, meta->refCount());
    for (const IDList& list : kIDLists) EXPECT_EQ(std::vector<int>{}, IDsOf(*meta, list.operation)) << list.parameter;
    for (PairOperation operation : kPairOperations) {
        QMResultIDArray pairs;
        // Put in beforehand to show that even empty meta data clears the output array.
        pairs.Append(QMResultID(1, 1));
        ((*meta).*operation)(&pairs);
        EXPECT_EQ(0, pairs.GetNumItems());
    }
    EXPECT_EQ(nullptr, meta->FindPartInfo(QMGeoPartID(-1, 1)));
    int iType = -5;
    // A failed search leaves the outputs untouched, so the type keeps its -5. The ID output may be
    // null.
    EXPECT_FALSE(meta->FindScalarResultByCalculator(QMString(""), QMString(""), &iType, nullptr));
    EXPECT_EQ(-5, iType);
    EXPECT_EQ(7, meta->GetDatabaseInfo()->GetSimulationType());
    EXPECT_EQ(11, meta->GetDatabaseInfo()->GetSolutionType());
    EXPECT_TRUE(meta->GetDatabaseInfo()->GetFileName().IsEmpty());
}

TEST(QMODatabaseMetaData, ResultInfosByType)
{
    QMDatabaseMetaData meta;
    // 0 and 7 are the direct neighbours of the valid range 1 to 6, and 99 and -1 lie far outside
    // it. An unknown type gives null, so a type from outside has to be checked before the list is
    // used.
    for (int t : {0, 7, 99, -1}) EXPECT_EQ(nullptr, meta.GetResultInfos(static_cast<QMFEMResultType>(t))) << t;
    // Each type has its own list, which its ID-list operation reads.
    const std::pair<QMFEMResultType, IDListOperation> types[] = {
        {QM_RESTYPE_SCALAR, &QMDatabaseMetaData::GetScalarIDs},
        {QM_RESTYPE_VECTOR, &QMDatabaseMetaData::GetVectorIDs},
        {QM_RESTYPE_DISPLACEMENT, &QMDatabaseMetaData::GetDisplacementIDs},
        {QM_RESTYPE_VISIBILITY, &QMDatabaseMetaData::GetVisibilityIDs},
        {QM_RESTYPE_TENSOR, &QMDatabaseMetaData::GetTensorIDs},
        {QM_RESTYPE_ELEMENT, &QMDatabaseMetaData::GetElementResultIDs},
    };
    // The ID contains the type, for example 11 for scalar, so a getter that reads the wrong list
    // returns a visibly wrong number.
    for (const auto& type : types) meta.GetResultInfos(type.first)->Add(Result(10 + type.first));
    for (const auto& type : types) EXPECT_EQ(std::vector<int>{10 + type.first}, IDsOf(meta, type.second)) << type.first;
    const QMDatabaseMetaData& constMeta = meta;
    // The const and the non-const access must lead to the same list, not to a copy.
    EXPECT_EQ(meta.GetResultInfos(QM_RESTYPE_TENSOR), constMeta.GetResultInfos(QM_RESTYPE_TENSOR));
}

TEST(QMODatabaseMetaData, IDListsHoldEachIDOnce)
{
    QMDatabaseMetaData meta;
    meta.GetFEMModelInfos()->Add(Info<QMDataFEMModelInfo>(3));
    // A null entry is passed over in silence. Models 3, null, 1, 3 give 3, 1, in order of first
    // appearance.
    meta.GetFEMModelInfos()->Add(nullptr);
    meta.GetFEMModelInfos()->Add(Info<QMDataFEMModelInfo>(1));
    meta.GetFEMModelInfos()->Add(Info<QMDataFEMModelInfo>(3));
    // Sets are the exception to the rule in the test's name: their IDs are listed as they stand,
    // so 5 appears twice.
    meta.GetSetInfos()->Add(Info<QMDataSetInfo>(5));
    meta.GetSetInfos()->Add(Info<QMDataSetInfo>(5));
    meta.GetSetInfos()->Add(Info<QMDataSetInfo>(2));
    meta.GetStateInfos()->Add(Info<QMDataStateInfo>(1));
    QMDataStateInfo* pGroup = Info<QMDataStateInfo>(2);
    // A state marked as a group is left out of the state IDs, so only 1 and 3 are returned.
    pGroup->m_bGroup = true;
    meta.GetStateInfos()->Add(pGroup);
    meta.GetStateInfos()->Add(Info<QMDataStateInfo>(3));
    meta.GetTransformationInfos()->Add(Info<QMDataTransformationInfo>(8));
    meta.GetGeometryInfos()->Add(Geometry({1, 2}, {PartInfo(4, "a"), PartInfo(5, "b")}));
    meta.GetGeometryInfos()->Add(nullptr);
    // Shares geometry ID 2 and part ID 4 with the first info. Repeats are removed across infos
    // too: 1, 2, 2, 3 becomes 1, 2, 3, and parts 4, 5, 6, 4 become 4, 5, 6.
    meta.GetGeometryInfos()->Add(Geometry({2, 3}, {PartInfo(6, "c"), PartInfo(4, "d")}));

    EXPECT_EQ((std::vector<int>{3, 1}), IDsOf(meta, &QMDatabaseMetaData::GetFEMModelIDs));
    EXPECT_EQ((std::vector<int>{5, 5, 2}), IDsOf(meta, &QMDatabaseMetaData::GetSetIDs));
    EXPECT_EQ((std::vector<int>{1, 3}), IDsOf(meta, &QMDatabaseMetaData::GetStateIDs));
    EXPECT_EQ(std::vector<int>{8}, IDsOf(meta, &QMDatabaseMetaData::GetTransformationIDs));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), IDsOf(meta, &QMDatabaseMetaData::GetFEMGeometryIDs));
    EXPECT_EQ((std::vector<int>{4, 5, 6}), IDsOf(meta, &QMDatabaseMetaData::GetPartIDs));

    // A null output list is reported with its name; nothing else happens.
    for (const IDList& list : kIDLists) {
        // A new recorder for each getter, so that a message from an earlier one can't satisfy this
        // check.
        qdltest::ExpectAsserts asserts;
        (meta.*list.operation)(nullptr);
        EXPECT_TRUE(asserts.saw(list.parameter)) << list.parameter;
    }
}

TEST(QMODatabaseMetaData, ResultSectionPairs)
{
    QMDatabaseMetaData meta;
    const std::pair<QMFEMResultType, PairOperation> types[] = {
        {QM_RESTYPE_SCALAR, &QMDatabaseMetaData::GetScalarResultSectionIDs},
        {QM_RESTYPE_VECTOR, &QMDatabaseMetaData::GetVectorResultSectionIDs},
        {QM_RESTYPE_DISPLACEMENT, &QMDatabaseMetaData::GetDisplacementResultSectionIDs},
        {QM_RESTYPE_TENSOR, &QMDatabaseMetaData::GetTensorResultSectionIDs},
        {QM_RESTYPE_ELEMENT, &QMDatabaseMetaData::GetElementResultSectionIDs},
    };
    for (const auto& type : types) {
        // Adds the result type to failure messages, since the same lines run for five types.
        SCOPED_TRACE(type.first);
        QMDataResultInfoINPArray* pInfos = meta.GetResultInfos(type.first);
        pInfos->Add(Result(1));
        pInfos->Add(Result(2, {4, 7}));
        pInfos->Add(Result(1));
        pInfos->Add(Result(2, {7, 9}));
        QMResultIDArray pairs;
        (meta.*type.second)(&pairs);
        // A result without sections gives the section -1, and its repeat adds nothing. Result 2
        // first gives 4 and 7. Its second entry lists 7 and 9 and adds only 9, so it is the pair
        // that must be unique, not the result ID.
        EXPECT_EQ((std::vector<std::pair<int, int>>{{1, -1}, {2, 4}, {2, 7}, {2, 9}}), Pairs(pairs));
    }
    // A null entry is reported and passed over; a null output array is reported.
    meta.GetResultInfos(QM_RESTYPE_SCALAR)->Add(nullptr);
    meta.GetResultInfos(QM_RESTYPE_SCALAR)->Add(Result(3));
    QMResultIDArray pairs;
    qdltest::ExpectAsserts asserts;
    meta.GetScalarResultSectionIDs(&pairs);
    EXPECT_TRUE(asserts.saw("pInfo"));
    // The four scalar pairs from above plus (3, -1). Result 3 stands behind the null entry, so the
    // count shows that the loop goes on after the assertion.
    EXPECT_EQ(5, pairs.GetNumItems());
    meta.GetScalarResultSectionIDs(nullptr);
    EXPECT_TRUE(asserts.saw("paResultIDs"));
}

TEST(QMODatabaseMetaData, FindPartInfoOverTheGeometryInfos)
{
    QMDatabaseMetaData meta;
    meta.GetGeometryInfos()->Add(Geometry({1, 2}, {PartInfo(4, "a"), PartInfo(5, "b")}));
    {
        // An empty ID list covers every geometry; it counts as having no ID.
        qdltest::ExpectAsserts asserts;
        // The assertion doesn't stop the info from being added: the look-ups below find its parts
        // "c" and "d".
        meta.GetGeometryInfos()->Add(Geometry({}, {PartInfo(5, "c"), PartInfo(6, "d")}));
        EXPECT_TRUE(asserts.saw("CheckID(pObj)"));
    }
    // Both infos apply to geometry 2 and both have a part 5. The first in list order wins.
    EXPECT_EQ("b", NameOf(meta.FindPartInfo(QMGeoPartID(2, 5))));
    // 77 isn't in the first info's list, so only the info that covers every geometry can answer.
    EXPECT_EQ("c", NameOf(meta.FindPartInfo(QMGeoPartID(77, 5))));
    // -1 as the geometry asks for any geometry, so the first info that has the part answers.
    EXPECT_EQ("b", NameOf(meta.FindPartInfo(QMGeoPartID(-1, 5))));
    // The first info applies to geometry 1 but has no part 6. The search must go on to the next
    // info instead of stopping at the first matching geometry.
    EXPECT_EQ("d", NameOf(meta.FindPartInfo(QMGeoPartID(1, 6))));
    EXPECT_EQ("(none)", NameOf(meta.FindPartInfo(QMGeoPartID(1, 7))));
    const QMDatabaseMetaData& constMeta = meta;
    EXPECT_EQ("a", NameOf(constMeta.FindPartInfo(QMGeoPartID(1, 4))));

    // The part ID map stays right through the array's edits.
    QMDataFEMPartInfoINPArray* pParts = meta.GetGeometryInfos()->GetAt(0)->GetPartInfos();
    pParts->SetAt(0, PartInfo(8, "e"), true);
    EXPECT_EQ("e", NameOf(meta.FindPartInfo(QMGeoPartID(1, 8))));
    EXPECT_EQ("(none)", NameOf(meta.FindPartInfo(QMGeoPartID(1, 4))));
    // Changes the ID directly on the part info, without a call on the array. The look-up must
    // still find 9 and no longer find 8.
    pParts->GetAt(0)->SetPartID(9);
    EXPECT_EQ("e", NameOf(meta.FindPartInfo(QMGeoPartID(1, 9))));
    EXPECT_EQ("(none)", NameOf(meta.FindPartInfo(QMGeoPartID(1, 8))));
    pParts->RemoveAt(0, 1, true);
    EXPECT_EQ("b", NameOf(meta.FindPartInfo(QMGeoPartID(1, 5))));
    EXPECT_EQ("(none)", NameOf(meta.FindPartInfo(QMGeoPartID(1, 9))));
    EXPECT_TRUE(pParts->RemoveByID(5));
    // The same query gave "b" before. With part 5 gone from the first info, the search falls
    // through to the second one.
    EXPECT_EQ("c", NameOf(meta.FindPartInfo(QMGeoPartID(1, 5))));

    meta.GetGeometryInfos()->Add(nullptr);
    qdltest::ExpectAsserts asserts;
    // Asks for a part that doesn't exist, so the search runs to the end of the list and meets the
    // null entry there. It is reported, and the result is simply no part.
    EXPECT_EQ("(none)", NameOf(meta.FindPartInfo(QMGeoPartID(1, 7))));
    EXPECT_TRUE(asserts.saw("pGeoInfo"));
}

TEST(QMODatabaseMetaData, FindScalarResultByCalculator)
{
    QMDatabaseMetaData meta;
    // The four results share calculator, name and mapping and differ only in type and ID, so only
    // the restriction to scalar results can pick ID 21 (20 + 1).
    for (QMFEMResultType type : {QM_RESTYPE_VECTOR, QM_RESTYPE_TENSOR, QM_RESTYPE_DISPLACEMENT, QM_RESTYPE_SCALAR}) {
        QMDataResultInfo* pInfo = Result(20 + type);
        pInfo->m_sCalculatorID = QMString("calc");
        pInfo->m_sName = QMString("von mises");
        pInfo->m_mapping = QMFEM_RESMAPPING_NODES;
        meta.GetResultInfos(type)->Add(pInfo);
    }
    int iType = -1;
    int iID = -1;
    // The ID string is built from the name and the mapping.
    EXPECT_TRUE(meta.FindScalarResultByCalculator(QMString("calc"), QMString("VON_MISES_N"), &iType, &iID));
    EXPECT_EQ(QM_RESTYPE_SCALAR, iType);
    EXPECT_EQ(21, iID);
    iType = iID = -1;
    // The calculator ID is compared case-sensitively. In the next call only the mapping suffix
    // differs, and that is enough for a miss.
    EXPECT_FALSE(meta.FindScalarResultByCalculator(QMString("Calc"), QMString("VON_MISES_N"), &iType, &iID));
    EXPECT_FALSE(meta.FindScalarResultByCalculator(QMString("calc"), QMString("VON_MISES_E"), &iType, &iID));
    // With the scalar list empty, the equally named vector, tensor and displacement results
    // remain, and none of them may be returned.
    meta.GetResultInfos(QM_RESTYPE_SCALAR)->RemoveAll();
    EXPECT_FALSE(meta.FindScalarResultByCalculator(QMString("calc"), QMString("VON_MISES_N"), &iType, &iID));
    // Reset before the three failed searches, so -1 proves that none of them wrote to the outputs.
    EXPECT_EQ(-1, iType);
    EXPECT_EQ(-1, iID);
}

TEST(QMODatabaseMetaData, ClearEmptiesTheListsAndKeepsTheDatabaseInfo)
{
    QMDatabaseMetaData meta;
    // Differs from the default of 7, so a database info that was reset instead of kept would be
    // noticed.
    meta.GetDatabaseInfo()->SetSimulationType(1);
    meta.GetDatabaseInfo()->SetFileName(QMString("model.qmfx"));
    meta.GetFEMModelInfos()->Add(Info<QMDataFEMModelInfo>(1));
    meta.GetStateInfos()->Add(Info<QMDataStateInfo>(1));
    meta.GetGeometryInfos()->Add(Geometry({1}, {PartInfo(1, "a")}));
    // Relies on the result types being consecutive from scalar to element. A type added outside
    // this range would be left out, both here and in the size check below.
    for (int t = QM_RESTYPE_SCALAR; t <= QM_RESTYPE_ELEMENT; ++t)
        meta.GetResultInfos(static_cast<QMFEMResultType>(t))->Add(Result(t));
    meta.GetTransformationInfos()->Add(Info<QMDataTransformationInfo>(1));
    meta.GetSetInfos()->Add(Info<QMDataSetInfo>(1));
    meta.GetResultSectionInfos()->Add(Info<QMDataResultSectionInfo>(1));
    meta.GetResultSectionGroupInfos()->Add(Info<QMDataResultSectionGroupInfo>(1));
    meta.GetElementPropertyInfos()->Add(Info<QMDataElementPropertyInfo>(1));

    meta.Clear();
    std::vector<int> sizes = {meta.GetFEMModelInfos()->GetSize(),
                              meta.GetStateInfos()->GetSize(),
                              meta.GetGeometryInfos()->GetSize(),
                              meta.GetTransformationInfos()->GetSize(),
                              meta.GetSetInfos()->GetSize(),
                              meta.GetResultSectionInfos()->GetSize(),
                              meta.GetResultSectionGroupInfos()->GetSize(),
                              meta.GetElementPropertyInfos()->GetSize()};
    for (int t = QM_RESTYPE_SCALAR; t <= QM_RESTYPE_ELEMENT; ++t)
        sizes.push_back(meta.GetResultInfos(static_cast<QMFEMResultType>(t))->GetSize());
    // Eight info lists and six result lists. Each got one entry before Clear, so a list that was
    // forgotten shows up as a 1 at its position.
    EXPECT_EQ(std::vector<int>(14, 0), sizes);
    EXPECT_EQ(1, meta.GetDatabaseInfo()->GetSimulationType());
    EXPECT_EQ("model.qmfx", qdltest::ascii(QMToQdlString(meta.GetDatabaseInfo()->GetFileName())));
}

} // namespace test_QMODatabaseMetaData
