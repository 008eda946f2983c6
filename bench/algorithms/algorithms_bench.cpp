// Two benchmarks over structured hexahedral grids, times the process's CPU
// time, each the best of three runs.
//  - Element tree: built over 250,000 and 1,000,000 elements; the element
//    under 100,000 random points found in each, and a search compared with a
//    brute-force scan of all element boxes.
//  - Plane intersector: a plane between the middle node layers of grids of
//    50^3 and 100^3 elements; FindIntersectedEdges on every element and
//    ComputeEdgeIntersection (point, map scalar, vector, t) on every cut edge
//    in the order of the intersected-edge table, against a reference loop
//    that reads each element's 8 corner coordinates and their plane
//    distances.
// Prints the ratios; exit code 1 when one passes its limit:
//   build time 1M / 250k              <= 5   (4x the elements)
//   time per query 1M / 250k          <= 2
//   time per query / brute force      <= 1/200 (on 1M elements)
//   intersection 100^3 / 50^3         <= 9   (8x the elements)
//   intersection / reference on 100^3 <= 6
// Usage: algorithms_bench [queries=100000]

#include "QMOBBTreeFEMElements.h"
#include "QMOBoundingBox.h"
#include "QMOCutPlaneParameters.h"
#include "QMOElementEdgeHardTab.h"
#include "QMOFEMElements.h"
#include "QMONodes.h"
#include "QMOPlaneIntersector.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

// Times a tree search and a plane cut on generated grids of two sizes and judges them by ratios,
// not by absolute times. main builds each Grid and passes it to Measure or MeasureCut, which keep
// the best run of each figure. The grid's regular numbering gives the expected answers: searches
// are compared with ElementAt and cuts with a count worked out from the grid size, and a mismatch
// ends the program through Fail. Only then are the ratios printed and turned into the exit code.
double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

const int kRepeats = 3;

// Exit code 2 marks a wrong result or a bad setup, apart from the 1 that main returns for a ratio
// over its limit.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "algorithms_bench: %s\n", what);
    std::exit(2);
}


// A grid of nx * ny * nz unit hexahedra from the origin.
struct Grid {
    int nx, ny, nz;
    std::unique_ptr<QMNodes> pNodes;
    std::unique_ptr<QMDataFEMElements> pElements;

    Grid(int x, int y, int z) : nx(x), ny(y), nz(z)
    {
        const int iNumNodes = (nx + 1) * (ny + 1) * (nz + 1);
        QMVector* pCoords = new QMVector[static_cast<size_t>(iNumNodes)];
        // Nodes are numbered with x running fastest, then y, then z; id() below must count the
        // same way or elements would join the wrong nodes.
        for (int k = 0, n = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i) pCoords[n++].Set(i, j, k);
        pNodes.reset(new QMNodes(pCoords, iNumNodes, nullptr, nullptr));

        const int iNumElements = nx * ny * nz;
        pElements.reset(new QMDataFEMElements);
        pElements->Allocate(iNumElements, 8 * iNumElements, false, false, false, 0, true);
        pElements->SetCommonElementType(QMFEM_HEXAHEDRONS);
        // For nx = 100 and ny = 50, node (1, 2, 3) is 1 + 101 * (2 + 51 * 3) = 15656.
        auto id = [&](int i, int j, int k) { return i + (nx + 1) * (j + (ny + 1) * k); };
        // The elements' nodes lie end to end, so element 0's pointer can walk through the whole
        // connectivity in steps of 8.
        for (int e = 0; e < iNumElements; ++e) pElements->SetStartNode(e, 8 * e);
        int* p = pElements->GetElementNodes(0);
        if (!p) Fail("the grid's elements could not be allocated");
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i, p += 8) {
                    // The lower face in turn around its edge, then the upper face in the same
                    // order, so that corner n + 4 lies above corner n.
                    const int a[8] = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),
                                      id(i, j + 1, k),     id(i, j, k + 1),         id(i + 1, j, k + 1),
                                      id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                    std::copy(a, a + 8, p);
                }
    }
    int NumElements() const { return nx * ny * nz; }
    // The element expected at a point, in the order the constructor fills them. Truncation needs
    // coordinates from 0 up to but not including the grid size: (2.7, 1.2, 3.9) in a 100 x 50 x 50
    // grid gives 2 + 100 * (1 + 50 * 3) = 15102.
    int ElementAt(const QMVector& p) const
    {
        return static_cast<int>(p.x) + nx * (static_cast<int>(p.y) + ny * static_cast<int>(p.z));
    }
};

// The fixed seed repeats the same points from run to run, and the half-open ranges keep them
// inside the cells that ElementAt can name.
std::vector<QMVector> RandomPoints(const Grid& g, int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ux(0.0, g.nx), uy(0.0, g.ny), uz(0.0, g.nz);
    std::vector<QMVector> v(static_cast<size_t>(n));
    for (QMVector& p : v) p.Set(ux(rng), uy(rng), uz(rng));
    return v;
}

// The huge start values let the first measured run win std::min.
struct Figures {
    double dBuild = 1e30;
    double dPerQuery = 1e30;
    double dBrutePerQuery = 1e30;
};

Figures Measure(const Grid& g, int iNumQueries, int iNumBruteQueries)
{
    Figures f;
    QMAABBFEMElementsTree tree(g.pElements.get(), g.pNodes.get());
    for (int r = 0; r < kRepeats; ++r) {
        const double t0 = CpuSeconds();
        tree.BuildTree();
        f.dBuild = std::min(f.dBuild, CpuSeconds() - t0);
    }
    const std::vector<QMVector> points = RandomPoints(g, iNumQueries, 1234);
    for (int r = 0; r < kRepeats; ++r) {
        int iWrong = 0;
        const double t0 = CpuSeconds();
        for (const QMVector& p : points) {
            int iElement = -1;
            if (!tree.FindElement(p, &iElement, 1e-12) || iElement != g.ElementAt(p)) ++iWrong;
        }
        f.dPerQuery = std::min(f.dPerQuery, (CpuSeconds() - t0) / iNumQueries);
        if (iWrong) Fail("the tree search found a wrong element");
    }

    // Brute force: every element box is tested, the element itself where its
    // box holds the point.
    std::vector<QMBoundingBox> boxes(static_cast<size_t>(g.NumElements()));
    for (int e = 0; e < g.NumElements(); ++e) {
        boxes[static_cast<size_t>(e)].Reset();
        g.pElements->ComputeElementBoundingBox(e, g.pNodes.get(), &boxes[static_cast<size_t>(e)]);
    }
    // Few points are enough: each visits every element, so 50 points mean 50 million box tests per
    // run on the 1M grid.
    const std::vector<QMVector> brutePoints = RandomPoints(g, iNumBruteQueries, 99);
    for (int r = 0; r < kRepeats; ++r) {
        long long llFound = 0;
        const double t0 = CpuSeconds();
        for (const QMVector& p : brutePoints) {
            for (int e = 0; e < g.NumElements(); ++e) {
                // The element test runs only where the box test passes; there is no early exit
                // after a hit, so each query pays for the full scan.
                if (!boxes[static_cast<size_t>(e)].PointInBox(p, 1e-12)) continue;
                int iSurface = -1;
                if (g.pElements->IsPointInElement(e, p, g.pNodes.get(), &iSurface, 1e-12)) ++llFound;
            }
        }
        f.dBrutePerQuery = std::min(f.dBrutePerQuery, (CpuSeconds() - t0) / iNumBruteQueries);
        // More hits than points are allowed, since a point within the tolerance of a shared face
        // can count for both elements.
        if (llFound < iNumBruteQueries) Fail("the brute-force scan missed a point");
    }
    return f;
}

struct CutFigures {
    double dIntersect = 1e30;
    double dReference = 1e30;
};

// The plane z = nz / 2 + 0.5 cuts the middle layer of elements, 4 edges each.
CutFigures MeasureCut(const Grid& g)
{
    const QMVectorArray* paNodes = g.pNodes->GetNodeArray();
    const int iNumNodes = paNodes->GetNumItems();
    QMRealArray afScalars;
    QMVectorArray aVectors;
    afScalars.Alloc(iNumNodes, -1, true);
    aVectors.Alloc(iNumNodes, -1, true);
    for (int n = 0; n < iNumNodes; ++n) {
        const QMVector& p = (*paNodes)[n];
        // Both fields are linear in the coordinates and not negative, so the sum checked after the
        // cut is above zero.
        afScalars[n] = p.x + 2.0 * p.y + 3.0 * p.z;
        aVectors[n] = QMVector(p.z, p.x, p.y);
    }
    QMCutPlaneParameters params;
    // Integer division, then a half: nz = 50 gives z = 25.5. The plane misses the nodes by 0.5, so
    // exactly the four upright edges of each element in that layer are cut.
    params.SetPoint(QMVector(0, 0, g.nz / 2 + 0.5));
    params.SetNormal(QMVector(0, 0, 1));
    QMPlaneIntersector intersector(params, &afScalars, QMFEM_RESMAPPING_NODES, nullptr, QMFEM_RESMAPPING_NODES,
                                   &aVectors, QMFEM_RESMAPPING_NODES, paNodes, nullptr);
    intersector.SetSideTolerance(1e-9);
    const QMDataFEMElements& elements = *g.pElements;
    const int iNumElements = elements.GetNumElements();

    CutFigures f;
    for (int r = 0; r < kRepeats; ++r) {
        QMUbyteArray aubEdges;
        long long llCut = 0;
        double dSum = 0.0;
        const double t0 = CpuSeconds();
        for (int e = 0; e < iNumElements; ++e) {
            int iMask = -1;
            const int iNumCut = intersector.FindIntersectedEdges(elements, e, &iMask, &aubEdges);
            // Fewer than three cut edges span no polygon; elements off the plane leave here.
            if (iNumCut < 3) continue;
            const int* piNodes = elements.GetElementNodes(e);
            const int iStart = elements.GetStartNode(e);
            for (int k = 0; k < iNumCut; ++k) {
                const int iEdge = QMGetHardTabEdge(iMask, k);
                unsigned char ub1 = 0, ub2 = 0;
                elements.GetElementEdgeNodes(e, static_cast<unsigned char>(iEdge), &ub1, &ub2);
                QMVector point, vector;
                double fScalar = 0.0, fT = 0.0;
                // Each end is given twice: as a node number and as its place in the connectivity.
                // Element 10 starts at 80, so its corners 0 and 4 are places 80 and 84.
                intersector.ComputeEdgeIntersection(piNodes[ub1], piNodes[ub2], e, iStart + ub1, iStart + ub2,
                                                    &point, &fScalar, &vector, nullptr, nullptr, &fT);
                // Using each result keeps the compiler from dropping the work.
                dSum += point.z + fScalar + vector.x + fT;
                ++llCut;
            }
        }
        f.dIntersect = std::min(f.dIntersect, CpuSeconds() - t0);
        if (llCut != 4LL * g.nx * g.ny || !(dSum > 0.0)) Fail("the plane did not cut the middle layer");
    }

    // Reference: each element's 8 corners read and measured against the plane.
    const int* piConnects = elements.GetConnects().GetDataPointer();
    const QMVector* pNodes = paNodes->GetDataPointer();
    const QMVector normal = params.GetNormal();
    const double d = params.GetPoint().Dot(normal);
    for (int r = 0; r < kRepeats; ++r) {
        // Corners are counted per element, so shared nodes count again: for nz = 100 each column
        // has 49 layers above the plane with 8 corners and the cut layer with 4, 396 in all.
        long long llPositive = 0;
        const double t0 = CpuSeconds();
        for (int e = 0; e < iNumElements; ++e) {
            const int* piNodes = piConnects + elements.GetStartNode(e);
            for (int k = 0; k < 8; ++k) llPositive += pNodes[piNodes[k]].Dot(normal) - d > 1e-7 ? 1 : 0;
        }
        f.dReference = std::min(f.dReference, CpuSeconds() - t0);
        // The layers above the plane count 8 corners, the cut layer 4.
        if (llPositive != 1LL * g.nx * g.ny * (8 * (g.nz - g.nz / 2 - 1) + 4)) Fail("the reference loop counted wrong");
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const int iNumQueries = argc > 1 ? std::atoi(argv[1]) : 100000;
    // atoi gives 0 for text that is no number, so such an argument ends here too.
    if (iNumQueries <= 0) Fail("the query count must be positive");
    const int iNumBruteQueries = 50;

    const Grid small(100, 50, 50);
    const Figures a = Measure(small, iNumQueries, iNumBruteQueries);
    std::printf("250k elements: build %.3f s, %.3f us per query, brute force %.3f ms per query\n", a.dBuild,
                1e6 * a.dPerQuery, 1e3 * a.dBrutePerQuery);
    const Grid large(100, 100, 100);
    const Figures b = Measure(large, iNumQueries, iNumBruteQueries);
    std::printf("1M elements:   build %.3f s, %.3f us per query, brute force %.3f ms per query\n", b.dBuild,
                1e6 * b.dPerQuery, 1e3 * b.dBrutePerQuery);

    const double dBuildRatio = b.dBuild / a.dBuild;
    const double dQueryRatio = b.dPerQuery / a.dPerQuery;
    const double dBruteRatio = b.dPerQuery / b.dBrutePerQuery;
    std::printf("build 1M / 250k: %.2f (limit 5.00)\n", dBuildRatio);
    std::printf("query 1M / 250k: %.2f (limit 2.00)\n", dQueryRatio);
    // Printed as the inverse: a ratio of 0.001 shows as 1/1000.
    std::printf("query / brute force on 1M: 1/%.0f (limit 1/200)\n", 1.0 / dBruteRatio);

    // From 50^3 to 100^3 the elements grow eightfold but the cut ones only fourfold, from 2,500 to
    // 10,000.
    const Grid cutSmall(50, 50, 50);
    const CutFigures c = MeasureCut(cutSmall);
    const Grid cutLarge(100, 100, 100);
    const CutFigures d = MeasureCut(cutLarge);
    std::printf("plane cut 50^3:  %.4f s, reference %.4f s\n", c.dIntersect, c.dReference);
    std::printf("plane cut 100^3: %.4f s, reference %.4f s\n", d.dIntersect, d.dReference);
    const double dCutRatio = d.dIntersect / c.dIntersect;
    const double dCutReference = d.dIntersect / d.dReference;
    std::printf("plane cut 100^3 / 50^3: %.2f (limit 9.00)\n", dCutRatio);
    std::printf("plane cut / reference on 100^3: %.2f (limit 6.00)\n", dCutReference);
    // A ratio that is not a number fails its comparison and so counts as over the limit.
    return dBuildRatio <= 5.0 && dQueryRatio <= 2.0 && dBruteRatio <= 1.0 / 200.0 && dCutRatio <= 9.0 &&
                   dCutReference <= 6.0
               ? 0
               : 1;
}
