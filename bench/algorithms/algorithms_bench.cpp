// Builds the element tree over structured hexahedral grids of 250,000 and
// 1,000,000 elements and finds the element under 100,000 random points in
// each, and compares a search with a brute-force scan of all element boxes.
// Times are the process's CPU time, each the best of three runs.
// Prints the ratios; exit code 1 when one passes its limit:
//   build time 1M / 250k          <= 5   (4x the elements)
//   time per query 1M / 250k      <= 2
//   time per query / brute force  <= 1/200 (on 1M elements)
// Usage: algorithms_bench [queries=100000]

#include "QMOBBTreeFEMElements.h"
#include "QMOBoundingBox.h"
#include "QMOFEMElements.h"
#include "QMONodes.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

const int kRepeats = 3;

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
        for (int k = 0, n = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i) pCoords[n++].Set(i, j, k);
        pNodes.reset(new QMNodes(pCoords, iNumNodes, nullptr, nullptr));

        const int iNumElements = nx * ny * nz;
        pElements.reset(new QMDataFEMElements);
        pElements->Allocate(iNumElements, 8 * iNumElements, false, false, false, 0, true);
        pElements->SetCommonElementType(QMFEM_HEXAHEDRONS);
        auto id = [&](int i, int j, int k) { return i + (nx + 1) * (j + (ny + 1) * k); };
        for (int e = 0; e < iNumElements; ++e) pElements->SetStartNode(e, 8 * e);
        int* p = pElements->GetElementNodes(0);
        if (!p) Fail("the grid's elements could not be allocated");
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i, p += 8) {
                    const int a[8] = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),
                                      id(i, j + 1, k),     id(i, j, k + 1),         id(i + 1, j, k + 1),
                                      id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                    std::copy(a, a + 8, p);
                }
    }
    int NumElements() const { return nx * ny * nz; }
    int ElementAt(const QMVector& p) const
    {
        return static_cast<int>(p.x) + nx * (static_cast<int>(p.y) + ny * static_cast<int>(p.z));
    }
};

std::vector<QMVector> RandomPoints(const Grid& g, int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ux(0.0, g.nx), uy(0.0, g.ny), uz(0.0, g.nz);
    std::vector<QMVector> v(static_cast<size_t>(n));
    for (QMVector& p : v) p.Set(ux(rng), uy(rng), uz(rng));
    return v;
}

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
    const std::vector<QMVector> brutePoints = RandomPoints(g, iNumBruteQueries, 99);
    for (int r = 0; r < kRepeats; ++r) {
        long long llFound = 0;
        const double t0 = CpuSeconds();
        for (const QMVector& p : brutePoints) {
            for (int e = 0; e < g.NumElements(); ++e) {
                if (!boxes[static_cast<size_t>(e)].PointInBox(p, 1e-12)) continue;
                int iSurface = -1;
                if (g.pElements->IsPointInElement(e, p, g.pNodes.get(), &iSurface, 1e-12)) ++llFound;
            }
        }
        f.dBrutePerQuery = std::min(f.dBrutePerQuery, (CpuSeconds() - t0) / iNumBruteQueries);
        if (llFound < iNumBruteQueries) Fail("the brute-force scan missed a point");
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const int iNumQueries = argc > 1 ? std::atoi(argv[1]) : 100000;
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
    std::printf("query / brute force on 1M: 1/%.0f (limit 1/200)\n", 1.0 / dBruteRatio);
    return dBuildRatio <= 5.0 && dQueryRatio <= 2.0 && dBruteRatio <= 1.0 / 200.0 ? 0 : 1;
}
