#pragma once
// Checks on feature extraction results shared by the cut, iso-surface and
// iso-volume tests: surface area and the normal of the triangles.
#include "QMOFeatureExtractionResult.h"
#include "QMOVector.h"

namespace qmextraction {

inline QMVector Vertex(const QMFeatureExtractionResult& r, unsigned int i)
{
    const qdl::Vector3<float>& v = r.vertexArray->get(i);
    return QMVector(v.x(), v.y(), v.z());
}

// The area vector of triangle t (half its corner cross product).
inline QMVector TriangleArea(const QMFeatureExtractionResult& r, size_t t)
{
    const QMVector a = Vertex(r, r.trianglesIndices->get(3 * t));
    const QMVector b = Vertex(r, r.trianglesIndices->get(3 * t + 1));
    const QMVector c = Vertex(r, r.trianglesIndices->get(3 * t + 2));
    return QMVector::Cross(b - a, c - a) * 0.5;
}

inline size_t NumTriangles(const QMFeatureExtractionResult& r)
{
    return r.trianglesIndices.notNull() ? r.trianglesIndices->size() / 3 : 0;
}

inline double TotalArea(const QMFeatureExtractionResult& r)
{
    double a = 0;
    for (size_t t = 0; t < NumTriangles(r); ++t) a += TriangleArea(r, t).GetLength();
    return a;
}

} // namespace qmextraction
