// Index arrays of an indexed face set for drawing.
#include "QMOIFSIndexArrays.h"

#include "QMOIFS.h"

#include <vector>

namespace {

// Turns the polygons of an indexed face set into flat unsigned index arrays, with one pass over
// the polygons per call. Polygons are told apart by vertex count: three or more become triangle
// fans, while exactly two or exactly one go through a shared collector as lines or points. Values
// are gathered in local vectors first; then the optional arrays are handed to the caller and the
// primitives returned in a new counted array.
typedef qdl::ref<qdl::Array<unsigned int> > QMIndexArrayRef;

// Assigns the values to the caller's array when there are any.
void IndexArraysGive(qdl::Array<unsigned int>* pTarget, const std::vector<unsigned int>& values)
{
    if (pTarget && !values.empty()) pTarget->assign(values);
}

QMIndexArrayRef IndexArraysMake(const std::vector<unsigned int>& values)
{
    return values.empty() ? QMIndexArrayRef() : QMIndexArrayRef(new qdl::Array<unsigned int>(values));
}

// The vertices of every polygon of exactly iNumVerts vertices, with their
// source indices.
QMIndexArrayRef IndexArraysOfSize(const QMIFS& ifs, int iNumVerts, qdl::Array<unsigned int>* pEltIndices)
{
    std::vector<unsigned int> indices;
    std::vector<unsigned int> elements;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i) {
        if (ifs.GetNumPolygonVertices(i) != iNumVerts) continue;
        const int* c = ifs.GetPolygonConnects(i);
        if (!c) continue;
        for (int k = 0; k < iNumVerts; ++k) indices.push_back(static_cast<unsigned int>(c[k]));
        // One entry per polygon, not per vertex: for lines, entry i belongs to indices 2i and 2i +
        // 1.
        elements.push_back(static_cast<unsigned int>(ifs.GetSourceIndex(i)));
    }
    IndexArraysGive(pEltIndices, elements);
    return IndexArraysMake(indices);
}

} // namespace

qdl::ref<qdl::Array<unsigned int> > QMIFSCreateTriangleIndices(const QMIFS& ifs, qdl::Array<unsigned int>* pEltIndices,
                                                               qdl::Array<unsigned int>* pPolygonNodeIndices)
{
    std::vector<unsigned int> corners;
    std::vector<unsigned int> elements;
    std::vector<unsigned int> positions;
    const bool bSourceIndices = ifs.GetSourceIndexArray() != nullptr;
    unsigned int uiPosition = 0; // of the polygon's first connect
    for (int i = 0; i < ifs.GetNumPolygons(); ++i) {
        const int n = ifs.GetNumPolygonVertices(i);
        // With fewer than 3 vertices c stays null, which skips the fan loop but not the position
        // count.
        const int* c = n >= 3 ? ifs.GetPolygonConnects(i) : nullptr;
        const unsigned int uiElement = static_cast<unsigned int>(bSourceIndices ? ifs.GetSourceIndex(i) : i);
        // A quad with connects 7, 8, 9, 5 starting at position 10 gives corners (7, 8, 9) and (7,
        // 9, 5), with positions (10, 11, 12) and (10, 12, 13).
        for (int k = 0; c && k + 2 < n; ++k) {
            corners.push_back(static_cast<unsigned int>(c[0]));
            corners.push_back(static_cast<unsigned int>(c[k + 1]));
            corners.push_back(static_cast<unsigned int>(c[k + 2]));
            elements.push_back(uiElement);
            positions.push_back(uiPosition);
            positions.push_back(uiPosition + static_cast<unsigned int>(k) + 1);
            positions.push_back(uiPosition + static_cast<unsigned int>(k) + 2);
        }
        // Advances past lines, points and skipped polygons too, because positions count through
        // the connects of the whole set. After a triangle and a line, the next polygon starts at
        // 5.
        uiPosition += static_cast<unsigned int>(n);
    }
    IndexArraysGive(pEltIndices, elements);
    IndexArraysGive(pPolygonNodeIndices, positions);
    return IndexArraysMake(corners);
}

qdl::ref<qdl::Array<unsigned int> > QMIFSCreateLineIndices(const QMIFS& ifs, qdl::Array<unsigned int>* pEltIndices)
{
    return IndexArraysOfSize(ifs, 2, pEltIndices);
}

qdl::ref<qdl::Array<unsigned int> > QMIFSCreatePointIndices(const QMIFS& ifs, qdl::Array<unsigned int>* pEltIndices)
{
    return IndexArraysOfSize(ifs, 1, pEltIndices);
}
