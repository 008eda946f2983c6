// Times AddState of 10 states over one shared geometry of n^3 hexahedra
// (n = 100 unless given), each state with a node-mapped and an
// element-mapped scalar and a node-mapped vector, through the fake data
// interface of the tests. The reference of a state is the fake interface's
// own fill of the same results into fresh objects plus their ComputeNodeAverage
// called directly (and, for the first state, the geometry's fill). Times are
// CPU time, each the best of kRepeats runs on fresh databases; the heap keeps
// what a run frees for the next, so that the best runs measure the work and
// not the kernel's first touch of fresh pages. Prints the
// ratio per state; exit code 1 when one passes 1.3, 2 when the geometry is
// read more than once.
// Usage: database_state_bench [n]

#include "BenchSupport.h"
#include "QMODataFEMGeometry.h"
#include "QMODataScalarResult.h"
#include "QMODataVectorResult.h"
#include "QMODatabase.h"
#include "QMOFEMGeometrySpec.h"
#include "QMOFEMResultSpec.h"
#include "qmFakeDataInterface.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const int kRepeats = 5;
const int kNumStates = 10;
const char* const kProgram = "database_state_bench";

// The fake's fill of one state's results on the geometry, with the node
// averages computed directly; with bWithGeometry the geometry's fill too.
// What it fills stays alive in *pKept, as the database keeps its states, so
// both sides touch fresh memory alike.
double ReferenceSeconds(qmdbtest::FakeDataInterface* pFake, QMDataFEMGeometry* pGeometry, int iStateID,
                        bool bWithGeometry, std::vector<qdl::ref<QMRefCountClass> >* pKept)
{
    const double t0 = BenchCpuSeconds();
    if (bWithGeometry) {
        qdl::ref<QMDataFEMGeometry> geometry(new QMDataFEMGeometry);
        QMFEMGeometrySpec geometrySpec;
        geometrySpec.SetGeometryID(0);
        geometrySpec.SetStateID(iStateID);
        geometrySpec.SetFEMModelID(1);
        if (!pFake->GetGeometry(geometrySpec, geometry.p(), nullptr, nullptr)) BenchFail(kProgram, "geometry fill failed");
        pKept->push_back(qdl::ref<QMRefCountClass>(geometry.p()));
    }
    QMFEMResultSpec spec;
    spec.SetFEMGeometry(pGeometry);
    spec.SetStateID(iStateID);
    spec.SetFEMModelID(1);
    for (int iResult : {qmdbtest::kScalarNodes, qmdbtest::kScalarElements}) {
        qdl::ref<QMDataScalarResult> scalar(new QMDataScalarResult);
        spec.SetResultID(iResult);
        if (!pFake->GetScalarResult(spec, scalar.p(), nullptr, nullptr)) BenchFail(kProgram, "scalar fill failed");
        scalar->ComputeNodeAverage(pGeometry);
        pKept->push_back(qdl::ref<QMRefCountClass>(scalar.p()));
    }
    qdl::ref<QMDataVectorResult> vector(new QMDataVectorResult);
    spec.SetResultID(qmdbtest::kVector);
    if (!pFake->GetVectorResult(spec, vector.p(), nullptr, nullptr)) BenchFail(kProgram, "vector fill failed");
    vector->ComputeNodeAverage(pGeometry);
    pKept->push_back(qdl::ref<QMRefCountClass>(vector.p()));
    return BenchCpuSeconds() - t0;
}

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 100;
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 2147483647);
    if (n < 1) BenchFail(kProgram, "n must be positive");
    qmdbtest::FakeModelConfig config;
    config.nx = config.ny = config.nz = n;
    config.iNumStates = kNumStates;

    QMResultIDArray scalars, vectors;
    scalars.Append(QMResultID(qmdbtest::kScalarNodes, -1));
    scalars.Append(QMResultID(qmdbtest::kScalarElements, -1));
    vectors.Append(QMResultID(qmdbtest::kVector, -1));
    QMStateSpec spec;
    spec.pScalarResultIDs = &scalars;
    spec.pVectorResultIDs = &vectors;

    std::vector<double> adState(kNumStates, 1e30), adReference(kNumStates, 1e30);
    for (int r = 0; r < kRepeats; ++r) {
        std::vector<qdl::ref<QMRefCountClass> > kept;
        qmdbtest::FakeDataInterface* pFake = nullptr;
        qdl::ref<QMDatabase> db = qmdbtest::MakeFakeDatabase(config, &pFake);
        if (!db->IsOpen()) BenchFail(kProgram, "the database did not open");
        for (int s = 0; s < kNumStates; ++s) {
            const double t0 = BenchCpuSeconds();
            if (!db->AddState(s + 1, spec, false, nullptr, nullptr)) BenchFail(kProgram, "AddState failed");
            const double dState = BenchCpuSeconds() - t0;
            QMDataFEMGeometry* pGeometry = db->GetFEMModel(s + 1, 1)->GetGeometry();
            const double dReference = ReferenceSeconds(pFake, pGeometry, s + 1, s == 0, &kept);
            adState[s] = dState < adState[s] ? dState : adState[s];
            adReference[s] = dReference < adReference[s] ? dReference : adReference[s];
        }
        if (pFake->Calls("GetGeometry") != 2) BenchFail(kProgram, "the geometry was read more than once");
    }
    bool bOk = true;
    double dWorst = 0.0;
    for (int s = 0; s < kNumStates; ++s) {
        const double dRatio = adState[s] / adReference[s];
        std::printf("state %2d: AddState %.4f s, fill and node averages %.4f s, ratio %.3f\n", s + 1, adState[s],
                    adReference[s], dRatio);
        dWorst = dRatio > dWorst ? dRatio : dWorst;
        bOk &= dRatio <= 1.3;
    }
    std::printf("%d^3 hexahedra, %d states: worst ratio %.3f (limit 1.30)\n", n, kNumStates, dWorst);
    return bOk ? 0 : 1;
}
