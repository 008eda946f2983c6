#pragma once
// QMIsoSurfaceParameters: one iso surface as an application describes it:
// the iso value, the scalar result whose iso surface it is (with a flag) and
// the contour result, beside what QMFeatureParameters holds. It computes
// nothing.

#include "QMOFeatureParameters.h"

class QMIsoSurfaceParameters : public QMFeatureParameters {
public:
    // "Iso surface", iso value 0, undefined result IDs, iso scalar, map
    // scalar and vector flags on, contour flag off.
    QMIsoSurfaceParameters();
    QMIsoSurfaceParameters(const QMIsoSurfaceParameters& other) = default;
    QMIsoSurfaceParameters& operator=(const QMIsoSurfaceParameters& other) = default;
    ~QMIsoSurfaceParameters() override;

    // The common fields equal (counters included), equal iso scalar and
    // contour result IDs and iso scalar flag; iso values equal by QMFeq (1e-12).
    QMbool operator==(const QMIsoSurfaceParameters& other) const;
    QMbool operator!=(const QMIsoSurfaceParameters& other) const { return !(*this == other); }

    void SetIsoValue(double fIsoValue);
    void SetIsoScalarResultID(const QMResultID& id);
    void SetIsoScalarFlag(QMbool bFlag);
    void SetContourResultID(const QMResultID& id);

    double GetIsoValue() const { return m_fIsoValue; }
    QMResultID GetIsoScalarResultID() const { return m_isoScalarResultID; }
    QMbool GetIsoScalarFlag() const { return m_bIsoScalarFlag; }
    QMResultID GetContourResultID() const { return m_contourResultID; }

private:
    double m_fIsoValue;
    QMResultID m_isoScalarResultID;
    QMbool m_bIsoScalarFlag;
    QMResultID m_contourResultID;
};

// Pointers to parameter sets; the array owns none of them.
class QMIsoSurfaceParametersArray : public QMOArray<QMIsoSurfaceParameters*, QMIsoSurfaceParameters*> {
public:
    // The first index whose ID is iID, or -1.
    int FindByID(int iID) const;
};
