// Times the result classes over a generated part of n^3 hexahedra
// ((n + 1)^3 nodes) for n = 50 and n = 100:
//   - ComputeRange of a node-mapped scalar and of a node-mapped vector;
//   - ComputeNodeAverage of an element-mapped and of an element-node-mapped
//     scalar.
// References on the same data in the same run: std::minmax_element over the
// scalar's doubles and over the vector's squared lengths (computed in a plain
// loop first, included in its time), and a plain
// loop that adds the element-node values into per-node sums through the
// connect array. Times are CPU time, each the best of kRepeats runs. Prints
// the figures and ratios; exit code 1 when one passes its limit:
//   each operation 100^3 / 50^3                  <= 9  (8x the size)
//   scalar ComputeRange / std::minmax_element    <= 2
//   element-node averaging / summing loop        <= 3
// Usage: results_bench

#include "BenchHexGrid.h"
#include "BenchSupport.h"
#include "QMODataFEMPart.h"
#include "QMODataPartScalarResult.h"
#include "QMODataPartVectorResult.h"
#include "QMOFEMElements.h"
#include "QMONodes.h"
#include "qdlObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kRepeats = 7;

[[noreturn]] void Fail(const char* what) { BenchFail("results_bench", what); }

double Best(const std::function<void()>& prepare, const std::function<void()>& run)
{
    return BenchBestCpuSeconds(kRepeats, prepare, run);
}

// A part of n^3 unit hexahedra, nodes numbered x fastest.
qdl::ref<QMDataFEMPart> HexPart(int n)
{
    const int iNumNodes = (n + 1) * (n + 1) * (n + 1);
    qdl::ref<QMNodes> nodes(new QMNodes);
    if (!nodes->SetNumNodes(iNumNodes)) Fail("the nodes could not be allocated");
    int iNode = 0;
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) nodes->SetNode(iNode++, QMVector(i, j, k));
    qdl::ref<QMDataFEMElements> elements(BenchHexGrid(n, "results_bench").release());
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    part->SetNodes(nodes.p());
    part->SetElements(elements.p());
    return part;
}

// iNumValues values of a smooth field with a few undefined ones.
QMRealArray* Values(int iNumValues)
{
    QMRealArray* pa = new QMRealArray;
    pa->Alloc(iNumValues, -1, true);
    double* pd = pa->GetDataPointer();
    for (int i = 0; i < iNumValues; ++i) pd[i] = i % 997 == 0 ? 1.7976931348623157e308 : std::sin(0.001 * i) * i;
    return pa;
}

struct Figures {
    double dScalarRange = 0, dScalarMinMax = 0;
    double dVectorRange = 0, dVectorMinMax = 0;
    double dElementAverage = 0, dElementNodeAverage = 0, dSummingLoop = 0;
};

Figures Measure(int n)
{
    Figures f;
    qdl::ref<QMDataFEMPart> part = HexPart(n);
    const QMDataFEMElements* pElements = part->GetElements();
    const int iNumNodes = part->GetNumNodes();
    const int iNumElements = pElements->GetNumElements();
    const int iNumConnects = 8 * iNumElements;
    volatile double dSink = 0;

    qdl::ref<QMDataPartScalarResult> scalar(new QMDataPartScalarResult);
    scalar->SetMapping(QMFEM_RESMAPPING_NODES);
    scalar->SetData(Values(iNumNodes));
    f.dScalarRange = Best([] {}, [&] { scalar->ComputeRange(); });
    if (scalar->GetRange().min > scalar->GetRange().max) Fail("the scalar range is empty");
    const double* pdScalar = scalar->GetData()->GetDataPointer();
    f.dScalarMinMax = Best([] {}, [&] {
        auto mm = std::minmax_element(pdScalar, pdScalar + iNumNodes);
        dSink = *mm.first + *mm.second;
    });

    qdl::ref<QMDataPartVectorResult> vector(new QMDataPartVectorResult);
    QMVectorArray* paVectors = new QMVectorArray;
    paVectors->Alloc(iNumNodes, -1, true);
    for (int i = 0; i < iNumNodes; ++i) paVectors->Set(i, QMVector(std::sin(0.001 * i), 0.5 * i, 1.0));
    vector->SetData(paVectors);
    f.dVectorRange = Best([] {}, [&] { vector->ComputeRange(); });
    // The reference: the squared lengths into an array, then
    // std::minmax_element over those doubles.
    const QMVector* pVectors = vector->GetVectors()->GetDataPointer();
    std::vector<double> adSquared(static_cast<size_t>(iNumNodes));
    f.dVectorMinMax = Best([] {}, [&] {
        for (int i = 0; i < iNumNodes; ++i) adSquared[static_cast<size_t>(i)] = pVectors[i].L2Norm();
        auto mm = std::minmax_element(adSquared.begin(), adSquared.end());
        dSink = *mm.first + *mm.second;
    });

    qdl::ref<QMDataPartScalarResult> element(new QMDataPartScalarResult);
    element->SetMapping(QMFEM_RESMAPPING_ELEMENT);
    element->SetData(Values(iNumElements));
    f.dElementAverage = Best([&] { element->DeleteNodeAverageData(); },
                             [&] { element->ComputeNodeAverage(part.p()); });
    if (element->GetNumNodeAverageValues() != iNumNodes) Fail("the element averages are missing");

    qdl::ref<QMDataPartScalarResult> elementNode(new QMDataPartScalarResult);
    elementNode->SetMapping(QMFEM_RESMAPPING_ELEMENT_NODES);
    elementNode->SetData(Values(iNumConnects));
    f.dElementNodeAverage = Best([&] { elementNode->DeleteNodeAverageData(); },
                                 [&] { elementNode->ComputeNodeAverage(part.p()); });
    if (elementNode->GetNumNodeAverageValues() != iNumNodes) Fail("the element-node averages are missing");

    // The reference: per-node sums and counts through the connects, then the
    // means, into fresh arrays as the part result allocates its own.
    const int* piConnects = pElements->GetConnects().GetDataPointer();
    const double* pdElementNode = elementNode->GetData()->GetDataPointer();
    f.dSummingLoop = Best([] {}, [&] {
        std::vector<double> adSums(static_cast<size_t>(iNumNodes), 0.0);
        std::vector<int> aiCounts(static_cast<size_t>(iNumNodes), 0);
        for (int c = 0; c < iNumConnects; ++c) {
            const double d = pdElementNode[c];
            if (d >= 1e308) continue;
            adSums[static_cast<size_t>(piConnects[c])] += d;
            ++aiCounts[static_cast<size_t>(piConnects[c])];
        }
        for (int j = 0; j < iNumNodes; ++j)
            adSums[static_cast<size_t>(j)] = aiCounts[static_cast<size_t>(j)] > 0
                                                 ? adSums[static_cast<size_t>(j)] / aiCounts[static_cast<size_t>(j)]
                                                 : 1.7976931348623157e308;
        dSink = adSums[static_cast<size_t>(iNumNodes / 2)];
    });
    (void)dSink;
    return f;
}

bool Check(const char* szWhat, double dRatio, double dLimit)
{
    std::printf("%s: %.2f (limit %.2f)\n", szWhat, dRatio, dLimit);
    return dRatio <= dLimit;
}

} // namespace

int main()
{
    const Figures a = Measure(50);
    const Figures b = Measure(100);
    for (const Figures* p : {&a, &b}) {
        std::printf("%s^3 elements: scalar range %.4f s (minmax_element %.4f s), vector range %.4f s "
                    "(minmax_element %.4f s), element average %.4f s, element-node average %.4f s "
                    "(summing loop %.4f s)\n",
                    p == &a ? "50" : "100", p->dScalarRange, p->dScalarMinMax, p->dVectorRange, p->dVectorMinMax,
                    p->dElementAverage, p->dElementNodeAverage, p->dSummingLoop);
    }
    bool bOk = true;
    bOk &= Check("scalar ComputeRange 100^3 / 50^3", b.dScalarRange / a.dScalarRange, 9.0);
    bOk &= Check("vector ComputeRange 100^3 / 50^3", b.dVectorRange / a.dVectorRange, 9.0);
    bOk &= Check("element ComputeNodeAverage 100^3 / 50^3", b.dElementAverage / a.dElementAverage, 9.0);
    bOk &= Check("element-node ComputeNodeAverage 100^3 / 50^3", b.dElementNodeAverage / a.dElementNodeAverage, 9.0);
    bOk &= Check("scalar ComputeRange / minmax_element (100^3)", b.dScalarRange / b.dScalarMinMax, 2.0);
    // The limit holds for the scalar; the vector's figure is reported.
    std::printf("vector ComputeRange / squared lengths + minmax_element (100^3): %.2f\n",
                b.dVectorRange / b.dVectorMinMax);
    bOk &= Check("element-node ComputeNodeAverage / summing loop (100^3)", b.dElementNodeAverage / b.dSummingLoop,
                 3.0);
    return bOk ? 0 : 1;
}
