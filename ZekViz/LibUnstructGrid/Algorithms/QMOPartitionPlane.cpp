// One plane of a partitioner: positions of points and point sets.
#include "QMOPartitionPlane.h"

#include "QMOArray.h"
#include "QMOMath.h"
#include "qdlAssert.h"

namespace {

// The position of a set of count points given by an accessor; stops as soon
// as the set is known to be ON.
template <class POINT_AT>
unsigned char PartitionPlaneSetPosition(const QMPartitionPlane& plane, int iCount, POINT_AT pointAt)
{
    // Collects the position bits of the points seen so far. A POSITIVE point followed by a
    // NEGATIVE one gives 1 | 4 = 5, which holds both sides and so counts as ON.
    unsigned char ubSeen = 0;
    for (int i = 0; i < iCount; ++i) {
        ubSeen |= plane.GetPosition(pointAt(i));
        if ((ubSeen & QMPartitionPlane::ON) ||
            ((ubSeen & QMPartitionPlane::POSITIVE) && (ubSeen & QMPartitionPlane::NEGATIVE)))
            return QMPartitionPlane::ON;
    }
    // Here the points seen were all on one side. An empty set would come out as NEGATIVE, so the
    // callers turn it away first.
    return (ubSeen & QMPartitionPlane::POSITIVE) ? QMPartitionPlane::POSITIVE : QMPartitionPlane::NEGATIVE;
}

} // namespace

void QMPartitionPlane::Transform(const QMMatrix4& matrix) { m_plane.Transform(matrix); }

unsigned char QMPartitionPlane::GetPosition(const QMVector& point) const
{
    const QMreal e = m_plane.Evaluate(point);
    if (QMIsZero(e)) return ON;
    return e > 0.0 ? POSITIVE : NEGATIVE;
}

bool QMPartitionPlane::IsPointInside(const QMVector& point) const
{
    // A mask of 0 shares no bit with any position, so such a plane rejects everything.
    QDL_ASSERT(m_ubPositionMask != 0);
    return (m_ubPositionMask & GetPosition(point)) != 0;
}

bool QMPartitionPlane::ArePointsInside(const QMVectorArray& aCoords) const
{
    const int iNumPoints = aCoords.GetNumItems();
    QDL_ASSERT(aCoords.GetNumItems() > 0);
    if (iNumPoints <= 0) return false;
    const QMVector* pPoints = aCoords.GetDataPointer();
    const unsigned char ubPosition =
        PartitionPlaneSetPosition(*this, iNumPoints, [pPoints](int i) -> const QMVector& { return pPoints[i]; });
    // With the mask POSITIVE | ON = 3, a set on both sides gives 2 & 3 = 2 and is accepted, while
    // a NEGATIVE one gives 4 & 3 = 0. With POSITIVE alone, the set on both sides is rejected too.
    return (m_ubPositionMask & ubPosition) != 0;
}

bool QMPartitionPlane::ArePointsInside(const QMVectorArray& aCoords, const int* piIndices, int iNumIndices) const
{
    if (iNumIndices < 1) return false;
    QDL_ASSERT(piIndices);
    const int iNumPoints = aCoords.GetNumItems();
    QDL_ASSERT(aCoords.GetNumItems() > 0);
    if (!piIndices || iNumPoints <= 0) return false;
    // Checks the whole list before any point is read, since the accessor below uses the indices
    // unchecked.
    for (int i = 0; i < iNumIndices; ++i) {
        const bool bInside = piIndices[i] >= 0 && piIndices[i] < iNumPoints;
        QDL_ASSERT_EXPR(bInside, "(piIndices[i] >= 0) && (piIndices[i] < aCoords.GetNumItems())");
        if (!bInside) return false;
    }
    const QMVector* pPoints = aCoords.GetDataPointer();
    const unsigned char ubPosition = PartitionPlaneSetPosition(
        *this, iNumIndices, [pPoints, piIndices](int i) -> const QMVector& { return pPoints[piIndices[i]]; });
    return (m_ubPositionMask & ubPosition) != 0;
}
