#pragma once
// QMPartitionPlane: one plane of a partitioner by planes, with the positions
// relative to it that it accepts.
//
// The position of a point follows the plane's value e = a*x + b*y + c*z + d
// (not divided by the normal's length): ON when |e| < 1e-60, POSITIVE when
// e > 0, NEGATIVE otherwise. A set of points is ON when a point is ON or
// when it has points on both sides, else POSITIVE when a point is, else
// NEGATIVE. The plane accepts a point or a set when its mask holds the bit
// of the position. A mandatory plane's rejection rejects the item whatever
// the other planes say (QMPartitionerPlanes).
//
// A plain value (copied and assigned member by member).

#include "QMOPlane.h"

class QMMatrix4;
class QMVectorArray;

class QMPartitionPlane {
public:
    static constexpr unsigned char POSITIVE = 1;
    static constexpr unsigned char ON = 2;
    static constexpr unsigned char NEGATIVE = 4;

    // ID -1, the plane z = 0, mask 0, not mandatory.
    QMPartitionPlane() : m_iID(-1), m_plane(0.0, 0.0, 1.0, 0.0), m_ubPositionMask(0), m_bMandatory(false) {}

    void SetID(int iID) { m_iID = iID; }
    int GetID() const { return m_iID; }
    void SetPlane(const QMPlane& plane) { m_plane = plane; }
    QMPlane& GetPlane() { return m_plane; }
    const QMPlane& GetPlane() const { return m_plane; }
    void SetPositionMask(unsigned char ubMask) { m_ubPositionMask = ubMask; }
    unsigned char GetPositionMask() const { return m_ubPositionMask; }
    void SetMandatory(bool bMandatory) { m_bMandatory = bMandatory; }
    bool IsMandatory() const { return m_bMandatory; }

    // QMPlane::Transform (normal by the upper 3x3: exact for rigid matrices).
    void Transform(const QMMatrix4& matrix);

    // The position of one point.
    unsigned char GetPosition(const QMVector& point) const;
    // Whether the plane accepts the point. Reports "m_ubPositionMask != 0".
    bool IsPointInside(const QMVector& point) const;
    // Whether it accepts all points of aCoords as one set; false without
    // points. Reports "aCoords.GetNumItems() > 0".
    bool ArePointsInside(const QMVectorArray& aCoords) const;
    // The same for the indexed points; false for fewer than one index and for
    // an index outside aCoords. Reports "piIndices", "aCoords.GetNumItems() > 0"
    // and "(piIndices[i] >= 0) && (piIndices[i] < aCoords.GetNumItems())".
    bool ArePointsInside(const QMVectorArray& aCoords, const int* piIndices, int iNumIndices) const;

private:
    int m_iID;
    QMPlane m_plane;
    unsigned char m_ubPositionMask;
    bool m_bMandatory;
};
