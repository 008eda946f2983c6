// Feature extractions of a hexahedral part of n^3 unit elements, n = 50 and
// 100, timed in the process's CPU time, each the best of three runs:
//  - cutting plane x = n / 2 + 0.3 with a node scalar carried along;
//  - iso surface of the distance from the centre at 0.35 n;
//  - iso volume of that distance over [0.25 n, 0.4 n];
//  - reference: from the plane's node distances, each element's 12-bit
//    crossed-edge mask, the least any cut must do.
// Prints the figures and ratios; exit code 1 when one passes its limit:
//   each extraction 100^3 / 50^3   <= 9   (8x the elements)
//   cutting plane / reference 100^3 <= 3
#include "QMOCutPlaneParameters.h"
#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMOFeatureExtractionResult.h"
#include "QMOIsoSurfaceParameters.h"
#include "QMOIsoVolumeParameters.h"
#include "QMONodes.h"
#include "qdlObject.h"

#include <time.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Counts CPU time over all threads of the process, so an extraction that spreads its work over
// several threads doesn't look cheaper here.
double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Keeps the minimum, since other load on the machine can only add to a run. Whatever run stores by
// reference is overwritten each time and holds the last run's value.
double Best(const std::function<void()>& run)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        const double t0 = CpuSeconds();
        run();
        best = std::min(best, CpuSeconds() - t0);
    }
    return best;
}

// Index of the node at (i, j, k), x fastest, with n + 1 nodes along each edge: for n = 50, (1, 2,
// 3) gives (3 * 51 + 2) * 51 + 1 = 7906.
int Node(int n, int i, int j, int k) { return (k * (n + 1) + j) * (n + 1) + i; }

qdl::ref<QMDataFEMPart> MakePart(int n)
{
    qdl::ref<QMNodes> nodes(new QMNodes);
    // The nesting, with i innermost, must match the numbering in Node, because the elements refer
    // to nodes by that index.
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) nodes->AddNode(QMVector(i, j, k));
    qdl::ref<QMDataFEMElements> elements(new QMDataFEMElements);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // The corners go round the face at k, then round the face at k + 1 in the same
                // order. The edge table in Measure relies on this order.
                const int c[8] = {Node(n, i, j, k),         Node(n, i + 1, j, k),         Node(n, i + 1, j + 1, k),
                                  Node(n, i, j + 1, k),     Node(n, i, j, k + 1),         Node(n, i + 1, j, k + 1),
                                  Node(n, i + 1, j + 1, k + 1), Node(n, i, j + 1, k + 1)};
                elements->AddElement(QMFEM_HEXAHEDRONS, c, 8, -1, -1);
            }
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    part->SetID(1);
    part->SetNodes(nodes.p());
    part->SetElements(elements.p());
    // The result is dropped; whatever work the call does falls outside the timed runs.
    nodes->GetBoundingBox();
    return part;
}

// CPU seconds of the best run of each task, and the triangle counts of the extractions.
struct Figures {
    double cut, iso, volume, reference;
    size_t cutTriangles, isoTriangles, volumeTriangles;
};

// Builds the part and the node scalars once, untimed, then times all four tasks on them.
Figures Measure(int n)
{
    qdl::ref<QMDataFEMPart> part = MakePart(n);
    const QMNodes& nodes = *part->GetNodes();
    const QMVectorArray& coords = *nodes.GetNodeArray();
    const QMVector centre(0.5 * n, 0.5 * n, 0.5 * n);
    QMRealArray distance, xs;
    for (int i = 0; i < coords.GetNumItems(); ++i) {
        distance.Append(coords.Get(i).Distance(centre));
        xs.Append(coords.Get(i).x);
    }
    Figures f{};
    QMCutPlaneParameters plane;
    // The 0.3 keeps the plane off the nodes: for n = 50 it lies at x = 25.3 and crosses the single
    // layer of 2500 elements between 25 and 26.
    plane.SetPoint(QMVector(0.5 * n + 0.3, 0, 0));
    plane.SetNormal(QMVector(1, 0, 0));
    f.cut = Best([&] {
        // The result is owned inside the timed function, so freeing it counts towards the figure
        // too.
        std::unique_ptr<QMFeatureExtractionResult> r(part->ComputeCutPlane(
            plane, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, nodes, nullptr, &xs, nullptr,
            QMFEM_RESMAPPING_NODES, nullptr));
        f.cutTriangles = r ? r->trianglesIndices->size() / 3 : 0;
    });
    QMIsoSurfaceParameters iso;
    // The radius scales with n, 17.5 for 50 and 35 for 100, so both grids cut the same shape, a
    // sphere wholly inside the cube.
    iso.SetIsoValue(0.35 * n);
    f.iso = Best([&] {
        std::unique_ptr<QMFeatureExtractionResult> r(part->ComputeIsoSurface(
            iso, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, nodes, &distance, nullptr,
            nullptr, nullptr, QMFEM_RESMAPPING_NODES, nullptr));
        f.isoTriangles = r ? r->trianglesIndices->size() / 3 : 0;
    });
    QMIsoVolumeParameters band;
    band.SetMinIsoValue(0.25 * n);
    band.SetMaxIsoValue(0.4 * n);
    f.volume = Best([&] {
        std::unique_ptr<QMFeatureExtractionResult> r(part->ComputeIsoVolume(
            band, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, QMFEM_RESMAPPING_NODES, nodes, &distance, nullptr,
            &distance, nullptr));
        f.volumeTriangles = r ? r->trianglesIndices->size() / 3 : 0;
    });
    // The 12 hexahedron edges by corner pairs.
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const QMDataFEMElements& elements = *part->GetElements();
    // A volatile sink keeps the compiler from dropping the reference loop as unused work.
    volatile long long sink = 0;
    f.reference = Best([&] {
        std::vector<double> d(static_cast<size_t>(coords.GetNumItems()));
        // The normal is the unit x axis, so the signed distance is just a difference in x.
        for (int i = 0; i < coords.GetNumItems(); ++i) d[static_cast<size_t>(i)] = coords.Get(i).x - (0.5 * n + 0.3);
        long long sum = 0;
        for (int e = 0; e < elements.GetNumElements(); ++e) {
            const int* c = elements.GetElementNodes(e);
            int mask = 0;
            // Bit k is set when the ends of edge k lie on different sides; a distance of exactly 0
            // counts as the negative side. In the crossed layer only the edges along x, numbers 0,
            // 2, 4 and 6, change sign, giving 1 + 4 + 16 + 64 = 85; elsewhere the mask is 0.
            for (int k = 0; k < 12; ++k)
                if ((d[static_cast<size_t>(c[kEdges[k][0]])] > 0) != (d[static_cast<size_t>(c[kEdges[k][1]])] > 0))
                    mask |= 1 << k;
            sum += mask;
        }
        sink = sink + sum;
    });
    return f;
}

} // namespace

int main()
{
    const Figures small = Measure(50), large = Measure(100);
    const auto print = [](int n, const Figures& f) {
        std::printf("%3d^3: cut %.4f s (%zu triangles), iso %.4f s (%zu), iso volume %.4f s (%zu), reference %.4f s\n",
                    n, f.cut, f.cutTriangles, f.iso, f.isoTriangles, f.volume, f.volumeTriangles, f.reference);
    };
    print(50, small);
    print(100, large);
    // Time proportional to the element count would give 8, so a limit of 9 leaves an eighth on
    // top.
    const double cutGrowth = large.cut / small.cut, isoGrowth = large.iso / small.iso;
    const double volumeGrowth = large.volume / small.volume, cutToReference = large.cut / large.reference;
    std::printf("100^3 / 50^3: cut %.2f, iso %.2f, iso volume %.2f (limit 9)\n", cutGrowth, isoGrowth, volumeGrowth);
    std::printf("cut / reference on 100^3: %.2f (limit 3)\n", cutToReference);
    // A ratio that is not a number, as from 0 / 0, fails its comparison and so the benchmark.
    const bool ok = cutGrowth <= 9 && isoGrowth <= 9 && volumeGrowth <= 9 && cutToReference <= 3;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
