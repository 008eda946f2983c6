// Computes the neighbour table and the exterior face set of structured
// hexahedral grids of 50^3 and 100^3 elements, and, as the reference on
// 100^3, sorts the keys of all faces (their four corner indices, sorted)
// with std::sort and pairs equal keys. Times are CPU time, each the best of
// three runs. Every run is a fresh child process, so that each one gets its
// memory fresh from the system, as a first computation does: in one process
// the allocator would hand the small grid's repeats memory it already holds,
// while the large grid's arrays come back as new pages each time. Prints
// the ratios; exit code 1 when one passes its limit:
//   neighbours 100^3 / 50^3                  <= 10  (8x the elements)
//   neighbours + face set 100^3 / 50^3       <= 10
//   neighbours 100^3 / sorted face keys      <= 2
// Usage: fem_bench

#include "BenchSupport.h"
#include "QMOFEMElements.h"
#include "QMOIFS.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int kRepeats = 3;

[[noreturn]] void Fail(const char* what) { BenchFail("fem_bench", what); }

// The best CPU time of kRepeats runs of timed (), each in a child process
// of its own; timed returns the seconds of what it measures.
double BestOfFreshProcesses(const std::function<double()>& timed)
{
    double dBest = 1e30;
    for (int r = 0; r < kRepeats; ++r) {
        int aiPipe[2];
        if (pipe(aiPipe) != 0) Fail("no pipe");
        const pid_t pid = fork();
        if (pid < 0) Fail("no child process");
        if (pid == 0) {
            close(aiPipe[0]);
            const double dSeconds = timed();
            const bool bWritten = write(aiPipe[1], &dSeconds, sizeof dSeconds) == sizeof dSeconds;
            _exit(bWritten ? 0 : 3);
        }
        close(aiPipe[1]);
        double dSeconds = 0;
        const bool bRead = read(aiPipe[0], &dSeconds, sizeof dSeconds) == sizeof dSeconds;
        close(aiPipe[0]);
        int iStatus = 0;
        waitpid(pid, &iStatus, 0);
        if (!bRead || !WIFEXITED(iStatus) || WEXITSTATUS(iStatus) != 0) Fail("a measured run failed");
        dBest = std::min(dBest, dSeconds);
    }
    return dBest;
}

// The elements of an n * n * n grid of hexahedra (nodes numbered x fastest).
std::unique_ptr<QMDataFEMElements> HexGrid(int n)
{
    const int iNumElements = n * n * n;
    std::unique_ptr<QMDataFEMElements> pElements(new QMDataFEMElements);
    pElements->Allocate(iNumElements, 8 * iNumElements, false, false, false, 0, true);
    pElements->SetCommonElementType(QMFEM_HEXAHEDRONS);
    for (int e = 0; e < iNumElements; ++e) pElements->SetStartNode(e, 8 * e);
    int* p = pElements->GetElementNodes(0);
    if (!p) Fail("the grid's elements could not be allocated");
    auto id = [n](int i, int j, int k) { return i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i, p += 8) {
                const int a[8] = {id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
                                  id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                std::copy(a, a + 8, p);
            }
    return pElements;
}

struct Figures {
    double dNeighbours = 1e30;
    double dFaceSet = 1e30;
};

Figures Measure(int n)
{
    std::unique_ptr<QMDataFEMElements> pElements = HexGrid(n);
    Figures f;
    f.dNeighbours = BestOfFreshProcesses([&] {
        const double t0 = BenchCpuSeconds();
        pElements->ComputeNeighbourInformation();
        const double dSeconds = BenchCpuSeconds() - t0;
        long long llMatched = 0;
        for (int e = 0; e < pElements->GetNumElements(); ++e)
            for (int s = 0; s < 6; ++s) {
                int iNeighbour = -1;
                pElements->GetNeighbour(e, s, &iNeighbour);
                llMatched += iNeighbour >= 0;
            }
        if (llMatched != 2LL * 3 * n * n * (n - 1)) Fail("the neighbour table is wrong");
        return dSeconds;
    });
    f.dFaceSet = BestOfFreshProcesses([&] {
        pElements->ComputeNeighbourInformation();
        QMIFS ifs;
        const double t0 = BenchCpuSeconds();
        if (!pElements->BuildSurfaceIFS(&ifs, nullptr, 0, 0, true, false)) Fail("the face set failed");
        const double dSeconds = BenchCpuSeconds() - t0;
        if (ifs.GetNumPolygons() != 2 * 6 * n * n) Fail("the face set is wrong");
        return dSeconds;
    });
    return f;
}

// The reference: every face's sorted corner indices and surface number,
// sorted, equal neighbours paired into a neighbour table.
double SortedFaceKeys(int n)
{
    std::unique_ptr<QMDataFEMElements> pElements = HexGrid(n);
    static const int aaiFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                       {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 4, 7, 3}};
    const int iNumElements = pElements->GetNumElements();
    const int* piConnects = pElements->GetElementNodes(0);
    return BestOfFreshProcesses([&] {
        const double t0 = BenchCpuSeconds();
        struct Key {
            std::array<int, 4> nodes;
            int iSurface;
            bool operator<(const Key& o) const { return nodes < o.nodes; }
        };
        std::vector<Key> keys(static_cast<size_t>(6) * static_cast<size_t>(iNumElements));
        for (int e = 0; e < iNumElements; ++e)
            for (int s = 0; s < 6; ++s) {
                Key& key = keys[static_cast<size_t>(6 * e + s)];
                for (int k = 0; k < 4; ++k) key.nodes[static_cast<size_t>(k)] = piConnects[8 * e + aaiFaces[s][k]];
                std::sort(key.nodes.begin(), key.nodes.end());
                key.iSurface = 6 * e + s;
            }
        std::sort(keys.begin(), keys.end());
        std::vector<int> aiNeighbours(keys.size(), -1);
        long long llMatched = 0;
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            if (keys[i].nodes != keys[i + 1].nodes) continue;
            aiNeighbours[static_cast<size_t>(keys[i].iSurface)] = keys[i + 1].iSurface / 6;
            aiNeighbours[static_cast<size_t>(keys[i + 1].iSurface)] = keys[i].iSurface / 6;
            llMatched += 2;
            ++i;
        }
        const double dSeconds = BenchCpuSeconds() - t0;
        if (llMatched != 2LL * 3 * n * n * (n - 1)) Fail("the reference pairing is wrong");
        return dSeconds;
    });
}

} // namespace

int main()
{
    const Figures a = Measure(50);
    std::printf("50^3 elements:  neighbours %.3f s, face set %.3f s\n", a.dNeighbours, a.dFaceSet);
    const Figures b = Measure(100);
    std::printf("100^3 elements: neighbours %.3f s, face set %.3f s\n", b.dNeighbours, b.dFaceSet);
    const double dReference = SortedFaceKeys(100);
    std::printf("100^3 sorted face keys: %.3f s\n", dReference);

    const double dNeighbourRatio = b.dNeighbours / a.dNeighbours;
    const double dTotalRatio = (b.dNeighbours + b.dFaceSet) / (a.dNeighbours + a.dFaceSet);
    const double dReferenceRatio = b.dNeighbours / dReference;
    std::printf("neighbours 100^3 / 50^3: %.2f (limit 10.00)\n", dNeighbourRatio);
    std::printf("neighbours + face set 100^3 / 50^3: %.2f (limit 10.00)\n", dTotalRatio);
    std::printf("neighbours 100^3 / sorted face keys: %.2f (limit 2.00)\n", dReferenceRatio);
    return dNeighbourRatio <= 10.0 && dTotalRatio <= 10.0 && dReferenceRatio <= 2.0 ? 0 : 1;
}
