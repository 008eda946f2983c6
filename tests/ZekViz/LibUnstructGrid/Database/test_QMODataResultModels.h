#pragma once
// Small geometry parts and helpers shared by the tests of the result classes.
#include "QMOArray.h"
#include "QMODataFEMGeometry.h"
#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMONodes.h"
#include "qdlObject.h"

#include <cfloat>
#include <ostream>
#include <vector>

// Readable vectors in failure messages.
inline void PrintTo(const QMVector& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

namespace qmresulttest {

const double U = DBL_MAX; // the undefined value

// A row of n unit hexahedra along x on a 2 x 2 grid of node columns:
// node (i, j, k) = i + (n + 1) * (j + 2 * k); element e uses the columns e and
// e + 1, so neighbouring elements share the four nodes of column e + 1.
// iExtraNodes nodes that no element uses follow the grid's. With bNeighbours
// the surface numbering (6 per element) is computed.
inline qdl::ref<QMDataFEMPart> HexRow(int n, int iExtraNodes = 0, bool bNeighbours = true)
{
    qdl::ref<QMNodes> nodes(new QMNodes);
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i <= n; ++i) nodes->AddNode(QMVector(i, j, k));
    for (int x = 0; x < iExtraNodes; ++x) nodes->AddNode(QMVector(-1 - x, 0, 0));
    qdl::ref<QMDataFEMElements> elements(new QMDataFEMElements);
    auto id = [n](int i, int j, int k) { return i + (n + 1) * (j + 2 * k); };
    for (int e = 0; e < n; ++e) {
        const int a[8] = {id(e, 0, 0), id(e + 1, 0, 0), id(e + 1, 1, 0), id(e, 1, 0),
                          id(e, 0, 1), id(e + 1, 0, 1), id(e + 1, 1, 1), id(e, 1, 1)};
        elements->AddElement(QMFEM_HEXAHEDRONS, a, 8, -1, -1);
    }
    if (bNeighbours) elements->ComputeNeighbourInformation();
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    part->SetNodes(nodes.p());
    part->SetElements(elements.p());
    return part;
}

// A part of iNumNodes nodes (on the x axis) with one element per list of
// connects, of the given type; the connects are stored as given.
inline qdl::ref<QMDataFEMPart> PartOf(QMFEMElementType type, int iNumNodes,
                                      const std::vector<std::vector<int>>& elements)
{
    qdl::ref<QMNodes> nodes(new QMNodes);
    for (int i = 0; i < iNumNodes; ++i) nodes->AddNode(QMVector(i, 0, 0));
    qdl::ref<QMDataFEMElements> pElements(new QMDataFEMElements);
    for (const std::vector<int>& e : elements)
        pElements->AddElement(type, e.data(), static_cast<int>(e.size()), -1, -1);
    qdl::ref<QMDataFEMPart> part(new QMDataFEMPart);
    part->SetNodes(nodes.p());
    part->SetElements(pElements.p());
    return part;
}

// A geometry holding the parts (null entries allowed) with IDs 0, 1, ...
inline qdl::ref<QMDataFEMGeometry> GeometryOf(const std::vector<QMDataFEMPart*>& parts)
{
    qdl::ref<QMDataFEMGeometry> geometry(new QMDataFEMGeometry);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i]) parts[i]->SetID(static_cast<int>(i));
        geometry->AddPart(parts[i]);
    }
    return geometry;
}

inline QMIntArray Ints(const std::vector<int>& v)
{
    QMIntArray a;
    for (int i : v) a.Append(i);
    return a;
}

inline QMRealArray Reals(const std::vector<double>& v)
{
    QMRealArray a;
    for (double d : v) a.Append(d);
    return a;
}

inline std::vector<double> Items(const QMRealArray* pa)
{
    std::vector<double> v;
    for (int i = 0; pa && i < pa->GetNumItems(); ++i) v.push_back(pa->Get(i));
    return v;
}

inline QMVectorArray Vectors(const std::vector<QMVector>& v)
{
    QMVectorArray a;
    for (const QMVector& x : v) a.Append(x);
    return a;
}

inline std::vector<QMVector> Items(const QMVectorArray* pa)
{
    std::vector<QMVector> v;
    for (int i = 0; pa && i < pa->GetNumItems(); ++i) v.push_back(pa->Get(i));
    return v;
}

} // namespace qmresulttest
