/*
 * Holds the settings of one cutting plane and records edits to them, leaving the cutting itself to
 * its users. Simple setters pass the field and its new value to SetCounted; the matrix and spacing
 * setters call CountChange themselves, because one skips comparison and the other treats two
 * fields as one edit. Assignment and equality name each field by hand, so a new field must be
 * added to both, while the defaulted copy constructor picks it up by itself.
 */
#include "QMOCutPlaneParameters.h"

#include "QMOGeometryMath.h"
#include "QMOMath.h"
#include "qdlAssert.h"

// The spacing is widened from single precision on purpose: a plain 0.1 differs from it by about
// 1.5e-9, far more than the 1e-12 used in operator==.
QMCutPlaneParameters::QMCutPlaneParameters()
    : QMFeatureParameters(L"Cutting plane", false), m_point(0.0, 0.0, 0.0), m_normal(0.0, 0.0, 1.0),
      m_fSpacing(static_cast<double>(0.1f)), m_bRelativeSpacing(true), m_fOffsetI(0.5), m_fOffsetJ(0.5),
      m_fRotation(0.0), m_bOption1(false), m_bOption2(false), m_fTolerance(1e-10), m_bOption3(false)
{
}

QMCutPlaneParameters::~QMCutPlaneParameters() {}

QMCutPlaneParameters& QMCutPlaneParameters::operator=(const QMCutPlaneParameters& other)
{
    // The matrix list refuses to be assigned to itself.
    if (this == &other) return *this;
    QMFeatureParameters::operator=(other);
    m_aMatrices = other.m_aMatrices;
    m_point = other.m_point;
    m_normal = other.m_normal;
    m_contourResultID = other.m_contourResultID;
    m_fSpacing = other.m_fSpacing;
    m_bRelativeSpacing = other.m_bRelativeSpacing;
    m_fOffsetI = other.m_fOffsetI;
    m_fOffsetJ = other.m_fOffsetJ;
    m_fRotation = other.m_fRotation;
    m_bOption1 = other.m_bOption1;
    m_bOption2 = other.m_bOption2;
    m_fTolerance = other.m_fTolerance;
    m_bOption3 = other.m_bOption3;
    return *this;
}

QMbool QMCutPlaneParameters::operator==(const QMCutPlaneParameters& other) const
{
    // Since the common part includes the counters, two sets with the same plane and grid can still
    // differ through their edit history.
    return IsEqualTo(other) && QMIsSamePlane(m_point, m_normal, other.m_point, other.m_normal) &&
           m_contourResultID == other.m_contourResultID && QMFeq(m_fSpacing, other.m_fSpacing, 1e-12) &&
           QMFeq(m_fOffsetI, other.m_fOffsetI, 1e-12) && QMFeq(m_fOffsetJ, other.m_fOffsetJ, 1e-12) &&
           QMFeq(m_fRotation, other.m_fRotation, 1e-12) && QMFeq(m_fTolerance, other.m_fTolerance, 1e-12) &&
           m_bRelativeSpacing == other.m_bRelativeSpacing && m_bOption1 == other.m_bOption1 &&
           m_bOption2 == other.m_bOption2 && m_bOption3 == other.m_bOption3 && m_aMatrices == other.m_aMatrices;
}

void QMCutPlaneParameters::SetMatrices(const QMMatrix4Array& aMatrices)
{
    // GetMatrices returns a reference to this very list, so a caller may pass it back; the copy is
    // then skipped, but the change is still counted.
    if (&aMatrices != &m_aMatrices) m_aMatrices = aMatrices;
    CountChange();
}

void QMCutPlaneParameters::SetPoint(const QMVector& point) { SetCounted(m_point, point); }

void QMCutPlaneParameters::SetNormal(const QMVector& normal) { SetCounted(m_normal, normal); }

void QMCutPlaneParameters::SetContourResultID(const QMResultID& id) { SetCounted(m_contourResultID, id); }

void QMCutPlaneParameters::SetSpacing(double fSpacing, QMbool bRelativeSpacing)
{
    QDL_ASSERT(fSpacing > 0.0f);
    // Exact comparison, unlike operator==: a difference of 1e-15 is stored and counted. Changing
    // only the flag also counts, as it alters what the number means.
    if (m_fSpacing == fSpacing && m_bRelativeSpacing == bRelativeSpacing) return;
    m_fSpacing = fSpacing;
    m_bRelativeSpacing = bRelativeSpacing;
    CountChange();
}

void QMCutPlaneParameters::SetOffsetI(double fOffset) { SetCounted(m_fOffsetI, fOffset); }

void QMCutPlaneParameters::SetOffsetJ(double fOffset) { SetCounted(m_fOffsetJ, fOffset); }

void QMCutPlaneParameters::SetRotation(double fRotation) { SetCounted(m_fRotation, fRotation); }

void QMCutPlaneParameters::SetOption1(QMbool bOption) { SetCounted(m_bOption1, bOption); }

void QMCutPlaneParameters::SetOption2(QMbool bOption) { SetCounted(m_bOption2, bOption); }

void QMCutPlaneParameters::SetOption3(QMbool bOption) { SetCounted(m_bOption3, bOption); }

void QMCutPlaneParameters::SetTolerance(double fTolerance) { SetCounted(m_fTolerance, fTolerance); }

int QMCutPlaneParametersArray::FindByID(int iID) const { return QMFindParametersByID(*this, iID); }
