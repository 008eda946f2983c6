#pragma once
// QMPartitioner: the interface of the objects that decide which items of a
// model lie in, or reach into, a region of space. QMPartitionerPlanes
// (QMOPartitionerPlanes.h) is its implementation by planes.
//
// aCoords holds the coordinates of a whole model (for example all nodes of a
// part); piIndices selects the points of one polygon or element in it, in
// order. The tests change nothing and may run on several threads while
// nobody changes the partitioner.

class QMMatrix4;
class QMVector;
class QMVectorArray;

class QMPartitioner {
public:
    virtual ~QMPartitioner() {}

    // A new partitioner with the same region, owned by the caller.
    virtual QMPartitioner* Clone() const = 0;
    // Moves the region by the matrix.
    virtual void Transform(const QMMatrix4& matrix) = 0;
    // Whether the polygon's points, taken as one set, lie in the region.
    virtual bool IsPolygonInside(const QMVectorArray& aCoords, const int* piIndices, int iNumIndices) const = 0;
    // Whether all points of aCoords, taken as one set, lie in the region.
    virtual bool ArePointsInside(const QMVectorArray& aCoords) const = 0;
    virtual bool IsPointInside(const QMVector& point) const = 0;
    // Whether the closed polygon reaches into the region.
    virtual bool IsPolygonIntersecting(const QMVectorArray& aCoords, const int* piIndices, int iNumIndices) const = 0;
};
