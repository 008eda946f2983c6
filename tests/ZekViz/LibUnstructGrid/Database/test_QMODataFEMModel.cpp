// The FEM model: result families and their references, ranges, removal of
// unreferenced results, conversion between vector and displacement results,
// boxes and element-set filling.
#include "QMOBoundingBox.h"
#include "QMODataFEMModel.h"
#include "QMOMatrix.h"
#include "qdlTestSupport.h"
#include "test_QMODataResultModels.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMODataFEMModel {

using namespace qmresulttest;

// A scalar result (id) with one node-mapped part per value list (empty:
// null part).
qdl::ref<QMDataScalarResult> Scalar(QMResultID id, const std::vector<std::vector<double>>& parts)
{
    qdl::ref<QMDataScalarResult> result(new QMDataScalarResult);
    result->SetResultID(id);
    for (const std::vector<double>& values : parts) {
        if (values.empty()) {
            result->AddPart(nullptr);
            continue;
        }
        qdl::ref<QMDataPartScalarResult> part(new QMDataPartScalarResult);
        // The range queries in the tests ask for node values, so the part has to be marked as
        // node-mapped to be found by them.
        part->SetMapping(QMFEM_RESMAPPING_NODES);
        part->CopyData(Reals(values));
        result->AddPart(part.p());
    }
    return result;
}

// A node-mapped vector result with the vector list as its one part.
qdl::ref<QMDataVectorResult> Vector(QMResultID id, const std::vector<QMVector>& vectors,
                                    QMFEMResultMappingType mapping = QMFEM_RESMAPPING_NODES)
{
    qdl::ref<QMDataVectorResult> result(new QMDataVectorResult);
    result->SetResultID(id);
    qdl::ref<QMDataPartVectorResult> part(new QMDataPartVectorResult);
    // The mapping can be changed so that a test can build a part that the conversion to
    // displacements must refuse.
    part->SetMapping(mapping);
    part->CopyData(Vectors(vectors));
    result->AddPart(part.p());
    return result;
}

// Displacements (id) with one part whose displaced nodes are the points.
qdl::ref<QMDataDisplacements> Displaced(int iID, const std::vector<QMVector>& points)
{
    qdl::ref<QMDataDisplacements> result(new QMDataDisplacements);
    result->SetID(iID);
    qdl::ref<QMNodes> nodes(new QMNodes);
    // The points are absolute positions after displacement, not offsets from the original nodes.
    for (const QMVector& p : points) nodes->AddNode(p);
    qdl::ref<QMDataPartDisplacements> part(new QMDataPartDisplacements);
    // The part keeps its own reference to the nodes, which therefore outlive the local one. The
    // same holds for the result and its part.
    part->SetDisplacedNodes(nodes.p());
    result->AddPart(part.p());
    return result;
}

// A model with one hexahedron row of n elements as geometry 7.
qdl::ref<QMDataFEMModel> RowModel(int n)
{
    qdl::ref<QMDataFEMModel> model(new QMDataFEMModel);
    qdl::ref<QMDataFEMGeometry> geometry = GeometryOf({HexRow(n).p()});
    // The element sets identify an element by this geometry ID, so 7 turns up again in the
    // expected set items.
    geometry->SetID(7);
    model->SetGeometry(geometry.p());
    return model;
}

std::vector<QMVector> NodesOf(const QMNodes* pNodes)
{
    std::vector<QMVector> v;
    // A null node list gives an empty vector, so a missing list shows up as a size mismatch
    // instead of a crash.
    for (int i = 0; pNodes && i < pNodes->GetNumNodes(); ++i) v.push_back(pNodes->Get(i));
    return v;
}

TEST(FEMModel, SlotsCountReferencesAndPassOverNullSlots)
{
    // The two local references count as one each in the numbers below.
    qdl::ref<QMDataScalarResult> a = Scalar(QMResultID(1, 0), {{1}});
    qdl::ref<QMDataScalarResult> b = Scalar(QMResultID(1, 1), {{2}});
    {
        QMDataFEMModel model;
        EXPECT_EQ(-1, model.GetID());
        EXPECT_EQ(0, model.AddScalarResult(a.p()));
        // The same result may fill several slots, and each slot holds its own reference: one local
        // plus two slots makes 3.
        EXPECT_EQ(1, model.AddScalarResult(a.p()));
        EXPECT_EQ(3, QMRefCountClass::GetRefCount(a.p()));
        // Growing from 2 to 4 adds null slots. Slot 3 is then filled and slot 2 stays null, so the
        // searches below have a gap to pass over.
        EXPECT_TRUE(model.SetNumScalarResults(4));
        model.SetScalarResult(3, b.p());
        EXPECT_EQ(nullptr, model.GetScalarResult(2));
        // A null slot cannot be removed: the call reports false and the count stays at 4.
        EXPECT_FALSE(model.RemoveScalarResult(2));
        EXPECT_EQ(4, model.GetNumScalarResults());
        // The result is the slot index, with the null slot counted, not the position among the
        // filled slots.
        EXPECT_EQ(3, model.FindScalarResultIndex(QMResultID(1, 1)));
        EXPECT_EQ(-1, model.FindScalarResultIndex(QMResultID(1, 2)));
        EXPECT_EQ(nullptr, model.GetScalarResultByID(QMResultID(2, 0)));

        EXPECT_TRUE(model.RemoveScalarResultByID(QMResultID(1, 0)));  // the first slot only
        EXPECT_EQ(2, QMRefCountClass::GetRefCount(a.p()));
        EXPECT_EQ(a.p(), model.GetScalarResult(0));
        EXPECT_FALSE(model.RemoveScalarResultByID(QMResultID(9, 0)));

        model.SetScalarResult(0, b.p());  // replaces and releases a
        EXPECT_EQ(1, QMRefCountClass::GetRefCount(a.p()));
        // After the removal the slots were a, null and b. With b in slot 0 too, its count is one
        // local plus two slots, or 3; cutting the list to one slot then brings it down to 2.
        EXPECT_EQ(3, QMRefCountClass::GetRefCount(b.p()));
        EXPECT_TRUE(model.SetNumScalarResults(1));  // releases the dropped slots
        EXPECT_EQ(2, QMRefCountClass::GetRefCount(b.p()));

        qdltest::ExpectAsserts asserts;
        // A negative size asserts and leaves the list as it was.
        EXPECT_FALSE(model.SetNumScalarResults(-1));
        EXPECT_TRUE(asserts.saw("iSize >= 0 && iSize < m_apScalarResults.GetSize()"));
        EXPECT_EQ(1, model.GetNumScalarResults());
    }
    EXPECT_EQ(1, QMRefCountClass::GetRefCount(b.p()));  // the destructor released it
}

TEST(FEMModel, GeometryIsCountedAndPartIndexNeedsIt)
{
    qdl::ref<QMDataFEMGeometry> geometry = GeometryOf({HexRow(1).p(), HexRow(1).p()});
    geometry->GetPart(1)->SetID(42);
    QMDataFEMModel model;
    // Part IDs are looked up in the geometry, so without one the answer is -1.
    EXPECT_EQ(-1, model.GetPartIndex(42));
    model.SetGeometry(geometry.p());
    // Setting the same geometry again must not add a second reference: the count stays at 2, one
    // local and one in the model.
    model.SetGeometry(geometry.p());
    EXPECT_EQ(2, QMRefCountClass::GetRefCount(geometry.p()));
    EXPECT_EQ(1, model.GetPartIndex(42));
    // Setting null gives the model's reference back and leaves the local one.
    model.SetGeometry(nullptr);
    EXPECT_EQ(1, QMRefCountClass::GetRefCount(geometry.p()));
}

TEST(FEMModel, ListRemovalsByID)
{
    QMDataFEMModel model;
    // The temporary reference ends with the statement, so from then on the model alone keeps the
    // result alive.
    model.AddScalarResult(Scalar(QMResultID(1, -1), {{1}}).p());
    model.AddScalarResult(Scalar(QMResultID(2, -1), {{1}}).p());
    model.AddScalarResult(Scalar(QMResultID(1, -1), {{1}}).p());
    QMResultIDArray ids;
    ids.Append(QMResultID(1, -1));
    ids.Append(QMResultID(5, -1));
    // A listed ID takes out its first match only: of the results 1, 2, 1 there remain 2 and 1. The
    // unknown ID 5 is ignored and does not make the call fail.
    EXPECT_TRUE(model.RemoveScalarResults(ids));
    ASSERT_EQ(2, model.GetNumScalarResults());
    EXPECT_EQ(QMResultID(2, -1), model.GetScalarResult(0)->GetResultID());

    model.AddDisplacements(Displaced(3, {QMVector(0, 0, 0)}).p());
    model.AddDisplacements(Displaced(4, {QMVector(0, 0, 0)}).p());
    QMIntArray aiIDs = Ints({4, 8});
    // ID 8 matches nothing and is passed over, while 4 is removed.
    EXPECT_TRUE(model.RemoveDisplacementsByIDs(&aiIDs));
    ASSERT_EQ(1, model.GetNumDisplacements());
    EXPECT_EQ(3, model.GetDisplacements(0)->GetID());
    // Called without a list, the method removes all displacements.
    EXPECT_TRUE(model.RemoveDisplacementsByIDs());
    EXPECT_EQ(0, model.GetNumDisplacements());
}

TEST(FEMModel, RangesMergeMatchingEntries)
{
    QMDataFEMModel model;
    QMRealMinMaxIdx range;
    // With no match the range stays inverted, its minimum above its maximum, so callers must check
    // the return value before using it.
    EXPECT_FALSE(model.GetScalarResultMinMax(QMResultID(-1, -1), &range, QMFEM_RESMAPPING_NODES));
    EXPECT_EQ(1e300, range.min);
    EXPECT_EQ(-1e300, range.max);

    model.AddScalarResult(Scalar(QMResultID(1, 0), {{1, 2}}).p());
    model.AddScalarResult(Scalar(QMResultID(1, 1), {{-3, 0}}).p());
    // An ID of -1 matches each result, whatever the second number is; no result here has a 5. The
    // ranges 1 to 2 and -3 to 0 merge into -3 to 2.
    EXPECT_TRUE(model.GetScalarResultMinMax(QMResultID(-1, 5), &range, QMFEM_RESMAPPING_NODES));
    EXPECT_EQ(-3, range.min);
    EXPECT_EQ(2, range.max);
    // The minimum goes back up from -3 to 1, so the query starts afresh instead of widening the
    // range passed in.
    EXPECT_TRUE(model.GetScalarResultMinMax(QMResultID(1, 0), &range, QMFEM_RESMAPPING_NODES));
    EXPECT_EQ(1, range.min);
    EXPECT_FALSE(model.GetScalarResultMinMax(QMResultID(2, 0), &range, QMFEM_RESMAPPING_NODES));

    // Vectors are ranged by length, and (3, 4, 0) has length 5. One undefined component is enough
    // to leave a vector out, so both bounds are 5.
    model.AddVectorResult(Vector(QMResultID(2, -1), {QMVector(3, 4, 0)}).p());
    model.AddVectorResult(Vector(QMResultID(3, -1), {QMVector(U, 0, 0)}).p());  // undefined: skipped
    EXPECT_TRUE(model.GetVectorResultMinMax(QMResultID(-1, -1), &range));
    EXPECT_DOUBLE_EQ(5, range.min);
    EXPECT_DOUBLE_EQ(5, range.max);

    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(model.GetDisplacementsMinMax(-1, nullptr));
    EXPECT_TRUE(asserts.saw("pMinMax"));
}

TEST(FEMModel, DeleteUnreferencedItems)
{
    // Each row runs on a fresh model with scalars 1 and 2, a tensor result, two element results
    // and one displacement. With the flag on, scalar 2, the element result with a part and the
    // displacements go, which makes 3; sharing the part saves one of them and leaves 2.
    struct Case {
        const char* name;
        bool bDeleteAll;
        bool bStaleScalar;       // the scalar (2) is in the stale set
        bool bSharedElementPart; // the element result's part is held elsewhere
        int iRemoved;
        std::vector<int> scalarsLeft;
        // This leaves out the element result without parts, which stays in each row; the check
        // below adds 1 for it.
        int iElementResultsLeft;
        int iDisplacementsLeft;
    };
    const Case cases[] = {
        {"nothing stale, flag off", false, false, false, 0, {1, 2}, 1, 1},
        {"flag on", true, false, false, 3, {1}, 0, 0},
        {"stale candidate, flag off", false, true, false, 1, {1}, 1, 1},
        {"shared part stays", true, false, true, 2, {1}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMDataFEMModel model;
        qdl::ref<QMDataScalarResult> stale = Scalar(QMResultID(2, -1), {{1}});
        model.AddScalarResult(Scalar(QMResultID(1, -1), {{1}}).p());
        model.AddScalarResult(stale.p());
        model.AddTensorResult(qdl::ref<QMDataTensorResult>(new QMDataTensorResult).p());
        qdl::ref<QMDataElementResult> elements(new QMDataElementResult);
        qdl::ref<QMDataPartElementResult> elementPart(new QMDataPartElementResult);
        elements->AddPart(elementPart.p());
        model.AddElementResult(elements.p());
        model.AddElementResult(qdl::ref<QMDataElementResult>(new QMDataElementResult).p());  // no parts: kept
        model.AddDisplacements(Displaced(1, {QMVector(0, 0, 0)}).p());
        // The sharer lies outside the model and must live until the call, because its reference is
        // what makes the part count as used.
        qdl::ref<QMDataElementResult> sharer;
        if (c.bSharedElementPart) {
            sharer = new QMDataElementResult;
            sharer->AddPart(elementPart.p());
        }
        // The test's own reference has to go before the call. Otherwise the part would look used
        // in each row, not just in the row with the sharer.
        elementPart = nullptr;
        QMStaleObjectSet staleSet;
        if (c.bStaleScalar) staleSet.insert(qdl::ref<QMRefCountClass>(stale.p()));
        // For the same reason this reference is dropped. In the stale row the set still holds the
        // scalar, and that reference must not keep the scalar in the model.
        stale = nullptr;

        QMResultIDArray keep;
        // Scalar 1 is held by the model alone, so with the flag on it survives only through this
        // list.
        keep.Append(QMResultID(1, -1));
        EXPECT_EQ(c.iRemoved, model.DeleteUnreferencedItems(keep, QMResultIDArray(), c.bDeleteAll, &staleSet));
        // The call empties the set, which also lets go of the objects it held.
        EXPECT_TRUE(staleSet.empty());
        std::vector<int> scalars;
        for (int i = 0; i < model.GetNumScalarResults(); ++i) scalars.push_back(model.GetScalarResult(i)->GetResultID().iID);
        EXPECT_EQ(c.scalarsLeft, scalars);
        EXPECT_EQ(c.iElementResultsLeft + 1, model.GetNumElementResults());
        EXPECT_EQ(c.iDisplacementsLeft, model.GetNumDisplacements());
        EXPECT_EQ(1, model.GetNumTensorResults());
    }
    QMDataFEMModel model;
    qdltest::ExpectAsserts asserts;
    // The set is required: with null the call asserts and reports 0 removals.
    EXPECT_EQ(0, model.DeleteUnreferencedItems(QMResultIDArray(), QMResultIDArray(), true, nullptr));
    EXPECT_TRUE(asserts.saw("staleObjectSet"));
}

TEST(FEMModel, VectorResultAndDisplacementsRoundTrip)
{
    qdl::ref<QMDataFEMModel> model = RowModel(1);  // 8 nodes
    std::vector<QMVector> displaced = NodesOf(model->GetGeometry()->GetPart(0)->GetNodes());
    // Each node gets a different offset, (0.5, i, 0) for node i, so that swapped or shifted nodes
    // would be noticed.
    for (size_t i = 0; i < displaced.size(); ++i) displaced[i] += QMVector(0.5, double(i), 0);
    model->AddDisplacements(Displaced(4, displaced).p());

    // The first flag says whether to keep the source. It is false here, so the displacements leave
    // the model once they are converted. The new vector result takes over their ID as (4, -1).
    ASSERT_TRUE(model->CreateVectorResult(4, false, false));
    EXPECT_EQ(0, model->GetNumDisplacements());
    const QMDataVectorResult* pVectors = model->GetVectorResultByID(QMResultID(4, -1));
    ASSERT_NE(nullptr, pVectors);
    // A vector is the displaced position minus the original one, which for node 3 gives back its
    // offset.
    EXPECT_EQ(QMVector(0.5, 3, 0), pVectors->GetPart(0)->GetVector(3));

    // The way back adds the vectors to the geometry's nodes. The source is removed again, so
    // pVectors must not be used after this call.
    ASSERT_TRUE(model->CreateDisplacements(QMResultID(4, -1), false, false));
    EXPECT_EQ(0, model->GetNumVectorResults());
    const QMDataDisplacements* pDisplacements = model->GetDisplacementsByID(4);
    ASSERT_NE(nullptr, pDisplacements);
    const std::vector<QMVector> back = NodesOf(pDisplacements->GetPart(0)->GetDisplacedNodes());
    ASSERT_EQ(displaced.size(), back.size());
    // Subtracting and adding the node position can round, so the positions are compared within a
    // tolerance.
    for (size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(0, (back[i] - displaced[i]).GetLength(), 1e-12);
}

TEST(FEMModel, ConversionsKeepOrReplaceExistingResults)
{
    qdl::ref<QMDataFEMModel> model = RowModel(1);
    // The element has eight nodes, and the conversion needs one vector for each.
    model->AddVectorResult(Vector(QMResultID(2, -1), std::vector<QMVector>(8, QMVector(1, 0, 0))).p());
    model->AddDisplacements(Displaced(2, std::vector<QMVector>(8, QMVector(0, 0, 0))).p());
    const QMDataDisplacements* pOld = model->GetDisplacements(0);

    EXPECT_TRUE(model->CreateDisplacements(QMResultID(2, -1), true, false));  // exists: unchanged
    EXPECT_EQ(QMVector(0, 0, 0), pOld->GetPart(0)->GetDisplacedNodes()->Get(0));
    // With the second flag on, the existing displacements are refilled in place: pOld stays valid
    // and still sits in slot 0. Node 0 at the origin plus (1, 0, 0) gives the new position.
    EXPECT_TRUE(model->CreateDisplacements(QMResultID(2, -1), true, true));
    ASSERT_EQ(1, model->GetNumDisplacements());
    EXPECT_EQ(pOld, model->GetDisplacements(0));
    EXPECT_EQ(QMVector(1, 0, 0), pOld->GetPart(0)->GetDisplacedNodes()->Get(0));
    EXPECT_EQ(1, model->GetNumVectorResults());

    // An ID that no source has makes the conversion fail, in both directions.
    EXPECT_FALSE(model->CreateDisplacements(QMResultID(9, -1), true, false));
    EXPECT_FALSE(model->CreateVectorResult(9, true, false));
    QMDataFEMModel noGeometry;
    noGeometry.AddDisplacements(Displaced(1, {QMVector(0, 0, 0)}).p());
    // Without geometry there are no original positions to subtract, so no vectors can be formed.
    EXPECT_FALSE(noGeometry.CreateVectorResult(1, true, false));
}

TEST(FEMModel, ConversionsRefuseMismatchedPartsAndChangeNothing)
{
    struct Case {
        const char* name;
        QMFEMResultMappingType mapping;
        int iNumVectors;
    };
    // The row model has eight nodes, so 7 and 9 miss the required count by one on either side. The
    // first case has the right count and fails on its mapping.
    const Case vectorCases[] = {
        {"element-mapped", QMFEM_RESMAPPING_ELEMENT, 8},
        {"too few vectors", QMFEM_RESMAPPING_NODES, 7},
        {"too many vectors", QMFEM_RESMAPPING_NODES, 9},
    };
    for (const Case& c : vectorCases) {
        SCOPED_TRACE(c.name);
        qdl::ref<QMDataFEMModel> model = RowModel(1);
        model->AddVectorResult(Vector(QMResultID(2, -1), std::vector<QMVector>(c.iNumVectors, QMVector(1, 0, 0)), c.mapping).p());
        // The flag asks for the source to be removed, so the remaining vector result shows that a
        // refused conversion does not touch it.
        EXPECT_FALSE(model->CreateDisplacements(QMResultID(2, -1), false, false));
        EXPECT_EQ(1, model->GetNumVectorResults());
        EXPECT_EQ(0, model->GetNumDisplacements());
    }
    qdl::ref<QMDataFEMModel> model = RowModel(1);
    // Seven displaced nodes against eight original ones are refused in this direction too.
    model->AddDisplacements(Displaced(3, std::vector<QMVector>(7, QMVector(0, 0, 0))).p());
    EXPECT_FALSE(model->CreateVectorResult(3, false, false));
    EXPECT_EQ(1, model->GetNumDisplacements());
    EXPECT_EQ(0, model->GetNumVectorResults());
}

TEST(FEMModel, BoundingBoxes)
{
    qdl::ref<QMDataFEMModel> model = RowModel(2);  // x 0..2, y 0..1, z 0..1
    QMBoundingBox box;
    // The two -1 values select no displacements and no transformations, so the box encloses the
    // original nodes.
    ASSERT_TRUE(model->GetBoundingBox(&box, -1, -1));
    EXPECT_EQ(QMVector(2, 1, 1), box.GetMax());

    // These displaced nodes take the place of the part's own nodes in the box below, which is why
    // two points are enough.
    model->AddDisplacements(Displaced(1, {QMVector(5, 5, 5), QMVector(6, 7, 8)}).p());
    qdl::ref<QMDataTransformations> transformations(new QMDataTransformations);
    transformations->SetID(3);
    QMMatrix4 shift;
    shift.SetIdentity();
    shift.Translate(QMVector(10, 0, 0));
    transformations->AddTransformation(shift);
    model->AddTransformations(transformations.p());
    // The box is taken for part 0 with displacements 1 and transformations 3. The shift acts on
    // the displaced nodes: x runs from 5 + 10 = 15 to 6 + 10 = 16, while y and z stay as they are.
    ASSERT_TRUE(model->GetPartBoundingBox(&box, 0, 1, 3));
    EXPECT_EQ(QMVector(15, 5, 5), box.GetMin());
    EXPECT_EQ(QMVector(16, 7, 8), box.GetMax());

    QMDataFEMModel empty;
    // A missing geometry makes the call fail, whereas a geometry without nodes succeeds with an
    // inverted box, so success alone does not mean that the box has an extent.
    EXPECT_FALSE(empty.GetBoundingBox(&box, -1, -1));
    empty.SetGeometry(GeometryOf({qdl::ref<QMDataFEMPart>(new QMDataFEMPart).p()}).p());
    ASSERT_TRUE(empty.GetBoundingBox(&box, -1, -1));  // no nodes: the reset box
    EXPECT_EQ(double(1e30f), box.GetMin().x);
    EXPECT_EQ(double(-1e30f), box.GetMax().x);

    qdltest::ExpectAsserts asserts;
    // The geometry has one part, so index 1 is already outside and asserts.
    EXPECT_FALSE(model->GetPartBoundingBox(&box, 1, -1, -1));
    EXPECT_TRUE(asserts.saw("(iPartIndex >= 0) && (iPartIndex < m_pGeometry->GetNumParts())"));
}

TEST(FEMModel, ElementSetFilling)
{
    qdl::ref<QMDataFEMModel> model = RowModel(3);  // 16 nodes, 3 elements
    std::vector<double> values(16, 0.0);
    // The nodes run along x first, four to a line, so 3, 7, 11 and 15 lie at x = 3. Element 2 has
    // these four among its eight nodes: 4 * 8 / 8 = 4. Elements 0 and 1 average 0.
    for (int k = 0; k < 4; ++k) values[3 + 4 * k] = 8;  // the node column x = 3: only element 2 averages 4
    model->AddScalarResult(Scalar(QMResultID(1, -1), {values}).p());
    QMDataFEMElements* pElements = model->GetGeometry()->GetPart(0)->GetElements();
    pElements->SetNumUserProperties(1);
    // Elements 0, 1 and 2 get the property values 10, 11 and 12.
    for (int e = 0; e < 3; ++e) pElements->SetUserProperty(0, e, 10 + e);

    QMDataSet set;
    set.SetType(QM_ITEM_ELEMENT);
    // Part -1 searches all parts. Only the average 4 lies between 3 and 5, so element 2 is added,
    // written as geometry 7, part 0, element 2.
    EXPECT_TRUE(model->AddElementsInScalarRange(&set, QMResultID(1, -1), -1, QMRealMinMax(3, 5)));
    ASSERT_EQ(1, set.GetNumItems());
    EXPECT_EQ(QMDataSetItem(7, 0, 2), set.GetItem(0));
    EXPECT_FALSE(model->AddElementsInScalarRange(&set, QMResultID(2, -1), -1, QMRealMinMax(3, 5)));
    EXPECT_TRUE(model->AddElementsInScalarRange(&set, QMResultID(1, -1), 5, QMRealMinMax(-1, 9)));  // no such part
    EXPECT_EQ(1, set.GetNumItems());

    // The value 10 belongs to element 0, and 99 matches no element. The set keeps its items
    // ordered, so element 0 comes before element 2, which was added earlier.
    EXPECT_TRUE(model->AddElementsWithProperty(&set, 0, 0, Ints({10, 99})));
    EXPECT_EQ(2, set.GetNumItems());
    EXPECT_EQ(QMDataSetItem(7, 0, 0), set.GetItem(0));

    QMDataSet nodeSet;
    // A set of another item type takes no elements. The scalar filling still returns true while
    // the property filling returns false, so callers cannot treat the two results alike.
    nodeSet.SetType(1);
    EXPECT_TRUE(model->AddElementsInScalarRange(&nodeSet, QMResultID(1, -1), -1, QMRealMinMax(-1, 9)));
    EXPECT_FALSE(model->AddElementsWithProperty(&nodeSet, 0, -1, Ints({10})));
    EXPECT_EQ(0, nodeSet.GetNumItems());
}

} // namespace test_QMODataFEMModel
