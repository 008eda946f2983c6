#pragma once
// A unit cube divided into n x n x n hexahedra on shared nodes, as a part, a
// box of any size divided into cells of one linear volume type, and the value
// of a function at every node; shared by the tests of the cuts, iso surfaces
// and iso volumes.
#include "QMOArray.h"
#include "QMODataFEMPart.h"
#include "QMOFEMElements.h"
#include "QMONodes.h"
#include "qdlObject.h"

#include <algorithm>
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

// The box [0, size] divided into nx x ny x nz cells on shared nodes, each cell
// one hexahedron, six tetrahedra (the cell's diagonal split, the same in every
// cell), two pentahedra (split along the cell's xy diagonal) or six pyramids
// (one per face, apex at a node in the cell's centre): conforming meshes.
inline qdl::ref<QMDataFEMPart> MakeGridPart(QMFEMElementType type, int nx, int ny, int nz, const QMVector& size)
{
    qdl::ref<QMNodes> nodes(new QMNodes);
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                nodes->AddNode(QMVector(size.x * i / nx, size.y * j / ny, size.z * k / nz));
    const auto id = [&](int i, int j, int k) { return (k * (ny + 1) + j) * (nx + 1) + i; };
    qdl::ref<QMDataFEMElements> elements(new QMDataFEMElements);
    // Positively oriented: a tetrahedron's fourth corner and a pyramid's apex
    // on the side that the first three corners turn towards.
    const auto add = [&](QMFEMElementType t, std::vector<int> c) {
        if (t == QMFEM_TETRAHEDRONS || t == QMFEM_PYRAMIDS) {
            const QMVector& p0 = nodes->GetNodeArray()->Get(c[0]);
            const QMVector turn = QMVector::Cross(nodes->GetNodeArray()->Get(c[1]) - p0,
                                                  nodes->GetNodeArray()->Get(c[2]) - p0);
            if (turn.Dot(nodes->GetNodeArray()->Get(c.back()) - p0) < 0) std::reverse(c.begin(), c.end() - 1);
        }
        elements->AddElement(t, c.data(), static_cast<int>(c.size()), -1, -1);
    };
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                // Corner b: bit 0 along x, bit 1 along y, bit 2 along z.
                const auto v = [&](int b) { return id(i + (b & 1), j + ((b >> 1) & 1), k + ((b >> 2) & 1)); };
                if (type == QMFEM_HEXAHEDRONS) {
                    add(type, {v(0), v(1), v(3), v(2), v(4), v(5), v(7), v(6)});
                } else if (type == QMFEM_TETRAHEDRONS) {
                    const int axes[6][2] = {{1, 2}, {1, 4}, {2, 1}, {2, 4}, {4, 1}, {4, 2}};
                    for (const auto& a : axes) add(type, {v(0), v(a[0]), v(a[0] | a[1]), v(7)});
                } else if (type == QMFEM_PENTAHEDRONS) {
                    add(type, {v(0), v(1), v(3), v(4), v(5), v(7)});
                    add(type, {v(0), v(3), v(2), v(4), v(7), v(6)});
                } else if (type == QMFEM_PYRAMIDS) {
                    const int iCentre = nodes->AddNode(QMVector(size.x * (i + 0.5) / nx, size.y * (j + 0.5) / ny,
                                                                size.z * (k + 0.5) / nz));
                    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
                    for (const auto& f : faces) add(type, {v(f[0]), v(f[1]), v(f[2]), v(f[3]), iCentre});
                }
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
