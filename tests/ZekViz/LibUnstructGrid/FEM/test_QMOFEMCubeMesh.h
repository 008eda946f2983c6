#pragma once
// A unit cube divided into n x n x n hexahedra on shared nodes, as a part,
// and the value of a function at every node; shared by the tests of the
// cuts, iso surfaces and iso volumes.
#include "QMOArray.h"
#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMONodes.h"
#include "qdlObject.h"

#include <functional>
#include <vector>

namespace qmcubemesh {

inline int NodeIndex(int n, int i, int j, int k) { return (k * (n + 1) + j) * (n + 1) + i; }

inline qdl::ref<QMDataFEMPart> MakeCubePart(int n, double fSize = 1.0)
{
    qdl::ref<QMNodes> nodes(new QMNodes);
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) nodes->AddNode(QMVector(fSize * i / n, fSize * j / n, fSize * k / n));
    qdl::ref<QMDataFEMElements> elements(new QMDataFEMElements);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int c[8] = {NodeIndex(n, i, j, k),         NodeIndex(n, i + 1, j, k),
                                  NodeIndex(n, i + 1, j + 1, k), NodeIndex(n, i, j + 1, k),
                                  NodeIndex(n, i, j, k + 1),     NodeIndex(n, i + 1, j, k + 1),
                                  NodeIndex(n, i + 1, j + 1, k + 1), NodeIndex(n, i, j + 1, k + 1)};
                elements->AddElement(QMFEM_HEXAHEDRONS, c, 8, -1, -1);
            }
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    part->SetID(1);
    part->SetNodes(nodes.p());
    part->SetElements(elements.p());
    return part;
}

inline QMRealArray NodeValues(const QMDataFEMPart& part, const std::function<double(const QMVector&)>& f)
{
    QMRealArray values;
    const QMVectorArray* pCoords = part.GetNodes()->GetNodeArray();
    for (int i = 0; i < pCoords->GetNumItems(); ++i) values.Append(f(pCoords->Get(i)));
    return values;
}

} // namespace qmcubemesh
