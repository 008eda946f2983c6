#pragma once
// Small finite-element models with real coordinates, shared by the tests of
// the element queries, the element tree and the partitioner.
#include "QMOFEMElements.h"
#include "QMONodes.h"

#include <cmath>
#include <vector>

namespace qmfemgeo {

// A node set and an element collection with per-element types, filled by
// the helpers below. Both live on the stack (uncounted).
struct Model {
    QMNodes nodes;
    QMDataFEMElements elements;

    int AddNode(double x, double y, double z) { return nodes.AddNode(QMVector(x, y, z)); }
    int AddElement(QMFEMElementType type, const std::vector<int>& nodeIndices)
    {
        elements.AddElement(type, nodeIndices.data(), static_cast<int>(nodeIndices.size()), -1, -1);
        return elements.GetNumElements() - 1;
    }
};

// Corners of the reference element of each linear type: the unit cube, the
// unit right prism, the unit corner tetrahedron, the unit-base pyramid of
// height 1, the unit triangle and square at z = 0.
inline std::vector<QMVector> UnitCorners(QMFEMElementType type)
{
    switch (type) {
    case QMFEM_HEXAHEDRONS:
    case QMFEM_HEXAHEDRONS_20:
        return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    case QMFEM_PENTAHEDRONS:
    case QMFEM_PENTAHEDRONS_15:
        return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    case QMFEM_TETRAHEDRONS:
    case QMFEM_TETRAHEDRONS_10:
        return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    case QMFEM_PYRAMIDS:
    case QMFEM_PYRAMIDS_13:
        return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
    case QMFEM_TRIANGLES:
    case QMFEM_TRIANGLES_6:
        return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    default:
        return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    }
}

// Positions of all nodes of an element of the type with the given corners:
// each mid-side node at the middle of its neighbours in a full surface loop
// (the loops run corner, mid-side, corner, ...).
inline std::vector<QMVector> NodePositions(QMFEMElementType type, const std::vector<QMVector>& corners)
{
    const QMFEMElementDescription& row = QMFEM_ELEMENT_DESCRIPTIONS[type];
    std::vector<QMVector> p(row.ubNumNodes, QMVector(0, 0, 0));
    for (size_t i = 0; i < corners.size() && i < p.size(); ++i) p[i] = corners[i];
    for (int s = 0; s < row.ubNumSurfaces; ++s) {
        const QMFEMElementSurface& loop = row.pSurfaces[s];
        if (loop.ubNumNodes == row.pCornerSurfaces[s].ubNumNodes) continue;
        for (int k = 1; k < loop.ubNumNodes; k += 2) {
            const QMVector& a = p[loop.aubNodes[k - 1]];
            const QMVector& b = p[loop.aubNodes[(k + 1) % loop.ubNumNodes]];
            p[loop.aubNodes[k]] = (a + b) * 0.5;
        }
    }
    return p;
}

// Appends one element of the type on new nodes at the positions shifted by
// offset; the element's index.
inline int AddElementAt(Model& m, QMFEMElementType type, const std::vector<QMVector>& positions,
                        const QMVector& offset = QMVector(0, 0, 0))
{
    std::vector<int> nodes;
    for (const QMVector& q : positions) nodes.push_back(m.nodes.AddNode(q + offset));
    return m.AddElement(type, nodes);
}

// The unit reference element of the type (quadratic types with their
// mid-side nodes), shifted by offset.
inline int AddUnitElement(Model& m, QMFEMElementType type, const QMVector& offset = QMVector(0, 0, 0))
{
    return AddElementAt(m, type, NodePositions(type, UnitCorners(type)), offset);
}

// A structured grid of nx * ny * nz unit-size hexahedra from the origin,
// cells scaled by h, x running fastest. Shares its nodes.
inline void AddHexGrid(Model& m, int nx, int ny, int nz, double h = 1.0)
{
    const int iFirst = m.nodes.GetNumNodes();
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) m.AddNode(i * h, j * h, k * h);
    auto id = [&](int i, int j, int k) { return iFirst + i + (nx + 1) * (j + (ny + 1) * k); };
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                m.AddElement(QMFEM_HEXAHEDRONS, {id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k),
                                                 id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1),
                                                 id(i, j + 1, k + 1)});
}

} // namespace qmfemgeo
