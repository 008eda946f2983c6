#pragma once
// Shared by the benchmarks that need a structured grid: the elements of an
// n * n * n grid of hexahedra over (n + 1)^3 nodes numbered x fastest.
#include "BenchSupport.h"
#include "QMOFEMElements.h"

#include <algorithm>
#include <memory>

// The grid's elements; ends the process through BenchFail (naming
// szProgram) when they cannot be allocated.
inline std::unique_ptr<QMDataFEMElements> BenchHexGrid(int n, const char* szProgram)
{
    const int iNumElements = n * n * n;
    std::unique_ptr<QMDataFEMElements> pElements(new QMDataFEMElements);
    pElements->Allocate(iNumElements, 8 * iNumElements, false, false, false, 0, true);
    pElements->SetCommonElementType(QMFEM_HEXAHEDRONS);
    for (int e = 0; e < iNumElements; ++e) pElements->SetStartNode(e, 8 * e);
    int* p = pElements->GetElementNodes(0);
    if (!p) BenchFail(szProgram, "the grid's elements could not be allocated");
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
