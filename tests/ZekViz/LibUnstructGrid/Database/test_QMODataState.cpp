// The state: model slots, global part numbering, per-part result getters,
// ranges and boxes over its models.
#include "QMOBoundingBox.h"
#include "QMODataState.h"
#include "qdlTestSupport.h"
#include "test_QMODataResultModels.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMODataState {

using namespace qmresulttest;

// A model (ID) whose geometry (ID) has n one-element parts with part IDs
// 10 * model ID + 0, 1, ...; n < 0: no geometry.
qdl::ref<QMDataFEMModel> Model(int iID, int iGeometryID, int n)
{
    qdl::ref<QMDataFEMModel> model(new QMDataFEMModel);
    model->SetID(iID);
    if (n < 0) return model;
    std::vector<qdl::ref<QMDataFEMPart>> parts;
    std::vector<QMDataFEMPart*> raw;
    for (int i = 0; i < n; ++i) {
        parts.push_back(HexRow(1));
        raw.push_back(parts.back().p());
    }
    qdl::ref<QMDataFEMGeometry> geometry = GeometryOf(raw);
    geometry->SetID(iGeometryID);
    for (int i = 0; i < n; ++i) geometry->GetPart(i)->SetID(10 * iID + i);
    model->SetGeometry(geometry.p());
    return model;
}

// Models 1 (3 parts), 2 (no geometry), 3 (2 parts) in state 5.
struct StateFixture : ::testing::Test {
    QMDataState state;
    StateFixture()
    {
        state.SetID(5);
        state.AddFEMModel(Model(1, 100, 3).p());
        state.AddFEMModel(Model(2, 200, -1).p());
        state.AddFEMModel(Model(3, 300, 2).p());
    }
};

TEST_F(StateFixture, GlobalPartIndicesSkipModelsWithoutGeometry)
{
    EXPECT_EQ(5, state.GetNumParts());
    struct Case {
        int iGlobal;
        bool bFound;
        int iModelID;
        int iLocal;
    };
    const Case cases[] = {{0, true, 1, 0}, {2, true, 1, 2}, {3, true, 3, 0}, {4, true, 3, 1}, {5, false, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iGlobal);
        int iLocal = -1;
        const QMDataFEMModel* pModel = nullptr;
        EXPECT_EQ(c.bFound, state.GlobalToLocalPartIndex(c.iGlobal, &iLocal, &pModel));
        EXPECT_EQ(c.iLocal, iLocal);
        EXPECT_EQ(c.iModelID, pModel ? pModel->GetID() : -1);
    }
    const QMIntArray onlySecond = Ints({3});
    EXPECT_EQ(state.GetFEMModel(2), state.GetFEMModelFromGlobalPartIndex(0, &onlySecond));
    EXPECT_EQ(2, state.GetNumParts(&onlySecond));
    EXPECT_EQ(QMStatePartID(5, 3, 300, 31), state.GetStatePartID(4));
    EXPECT_EQ(QMStatePartID(-1, -1, -1, -1), state.GetStatePartID(5));
    EXPECT_EQ(nullptr, state.GetFEMPartFromGlobalPartIndex(5));
    EXPECT_EQ(state.GetFEMModel(0)->GetGeometry()->GetPart(1), state.GetFEMPartFromGlobalPartIndex(1));
}

TEST_F(StateFixture, LookupsAndIDLists)
{
    EXPECT_EQ(2, state.FindFEMModelIndex(3));
    EXPECT_EQ(nullptr, state.GetFEMModelByID(9));
    EXPECT_EQ(2, state.FindFEMModelIndexByGeometryID(300));
    EXPECT_EQ(nullptr, state.GetFEMGeometryByID(200));
    state.AddFEMModel(nullptr);
    QMIntArray ids = Ints({7});
    state.GetFEMModelIDs(&ids);
    EXPECT_EQ(Ints({7, 1, 2, 3}), ids);

    QMDataState shared;
    qdl::ref<QMDataFEMModel> first = Model(1, 100, 1);
    shared.AddFEMModel(first.p());
    for (int id : {2, 3}) {
        qdl::ref<QMDataFEMModel> model(new QMDataFEMModel);
        model->SetID(id);
        model->SetGeometry(first->GetGeometry());
        shared.AddFEMModel(model.p());
    }
    QMIntArray geometryIDs = Ints({100, 5});
    shared.GetGeometryIDs(&geometryIDs);
    EXPECT_EQ(Ints({100, 5}), geometryIDs);
    QMIntArray none;
    const QMIntArray listed = Ints({9});
    shared.GetGeometryIDs(&none, &listed);
    EXPECT_EQ(0, none.GetNumItems());
    EXPECT_EQ(3, shared.GetTotalNumElements());
    EXPECT_EQ(24, shared.GetTotalNumNodes());

    EXPECT_FALSE(state.RemoveFEMModel(3));  // the null slot stays
    EXPECT_EQ(4, state.GetNumFEMModels());
    EXPECT_TRUE(state.SetNumFEMModels(1));
    EXPECT_EQ(1, state.GetNumFEMModels());
}

TEST_F(StateFixture, PartResultGetters)
{
    QMDataFEMModel* pModel = state.GetFEMModel(2);
    qdl::ref<QMDataScalarResult> scalar(new QMDataScalarResult);
    scalar->SetResultID(QMResultID(-1, -1));
    scalar->SetNumParts(2);
    scalar->SetPart(1, qdl::ref<QMDataPartScalarResult>(new QMDataPartScalarResult).p());
    pModel->AddScalarResult(scalar.p());
    qdl::ref<QMDataVisibilityResult> visibility(new QMDataVisibilityResult);
    visibility->SetNumParts(2);
    visibility->SetPart(1, qdl::ref<QMDataPartVisibilityResult>(new QMDataPartVisibilityResult).p());
    pModel->AddVisibilityResult(visibility.p());  // result ID -1
    qdl::ref<QMDataTransformations> transformations(new QMDataTransformations);
    QMMatrix4 m;
    m.SetIdentity();
    transformations->AddTransformation(m);
    transformations->AddTransformation(m);
    pModel->AddTransformations(transformations.p());

    const QMStatePartID part(5, 3, 300, 31);
    EXPECT_EQ(nullptr, state.GetPartScalarResult(part, QMResultID(-1, -1)));  // -1: null at once
    EXPECT_EQ(visibility->GetPart(1), state.GetPartVisibilityResult(part, -1));
    EXPECT_EQ(&transformations->GetTransformation(1), state.GetPartTransformation(part, -1));
    EXPECT_EQ(nullptr, state.GetPartVisibilityResult(QMStatePartID(5, 3, 300, 99), -1));
    EXPECT_EQ(nullptr, state.GetPartVisibilityResult(QMStatePartID(5, 8, 300, 31), -1));
    EXPECT_EQ(nullptr, state.GetPartDisplacements(part, -1));
}

TEST_F(StateFixture, RangesAndBoxes)
{
    QMRealMinMaxIdx range;
    EXPECT_FALSE(state.GetScalarResultMinMax(-1, QMResultID(-1, -1), &range, QMFEM_RESMAPPING_NODES));
    auto scalar = [](double a, double b) {
        qdl::ref<QMDataScalarResult> r(new QMDataScalarResult);
        r->SetResultID(QMResultID(1, -1));
        qdl::ref<QMDataPartScalarResult> part(new QMDataPartScalarResult);
        part->SetMapping(QMFEM_RESMAPPING_NODES);
        part->CopyData(Reals({a, b}));
        r->AddPart(part.p());
        return r;
    };
    state.GetFEMModel(0)->AddScalarResult(scalar(1, 2).p());
    state.GetFEMModel(2)->AddScalarResult(scalar(-4, 0).p());
    EXPECT_TRUE(state.GetScalarResultMinMax(-1, QMResultID(1, -1), &range, QMFEM_RESMAPPING_NODES));
    EXPECT_EQ(-4, range.min);
    EXPECT_EQ(2, range.max);
    EXPECT_TRUE(state.GetScalarResultMinMax(1, QMResultID(1, -1), &range, QMFEM_RESMAPPING_NODES));
    EXPECT_EQ(1, range.min);

    QMBoundingBox box;
    EXPECT_TRUE(state.GetBoundingBox(&box, -1, -1));
    EXPECT_EQ(QMVector(1, 1, 1), box.GetMax());
    QMDataState noGeometry;
    noGeometry.AddFEMModel(Model(1, 0, -1).p());
    EXPECT_TRUE(noGeometry.GetBoundingBox(&box, -1, -1));
    EXPECT_EQ(double(-1e30f), box.GetMax().x);
    EXPECT_FALSE(QMDataState().GetBoundingBox(&box, -1, -1));
}

} // namespace test_QMODataState
