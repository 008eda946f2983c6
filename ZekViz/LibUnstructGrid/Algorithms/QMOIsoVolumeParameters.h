#pragma once
// QMIsoVolumeParameters: one iso volume as an application describes it: the
// band between a minimum and a maximum iso value and the scalar result whose
// band it is (with a flag), beside what QMFeatureParameters holds (its
// contour flag has no result of its own). It computes nothing; the FEM part
// cuts the band with one iso surface at each bound.

#include "QMOFeatureParameters.h"

class QMIsoVolumeParameters : public QMFeatureParameters {
public:
    // "Iso volume", both bounds 0, undefined result IDs, iso scalar, map
    // scalar and vector flags on, contour flag off.
    QMIsoVolumeParameters();
    QMIsoVolumeParameters(const QMIsoVolumeParameters& other) = default;
    QMIsoVolumeParameters& operator=(const QMIsoVolumeParameters& other) = default;
    ~QMIsoVolumeParameters() override;

    // The common fields equal (counters included), equal iso scalar result
    // ID and flag; both bounds equal by QMFeq (1e-12).
    QMbool operator==(const QMIsoVolumeParameters& other) const;
    QMbool operator!=(const QMIsoVolumeParameters& other) const { return !(*this == other); }

    // A minimum above the maximum is accepted.
    void SetMinIsoValue(double fMinIsoValue);
    void SetMaxIsoValue(double fMaxIsoValue);
    void SetIsoScalarResultID(const QMResultID& id);
    void SetIsoScalarFlag(QMbool bFlag);

    double GetMinIsoValue() const { return m_fMinIsoValue; }
    double GetMaxIsoValue() const { return m_fMaxIsoValue; }
    QMResultID GetIsoScalarResultID() const { return m_isoScalarResultID; }
    QMbool GetIsoScalarFlag() const { return m_bIsoScalarFlag; }

private:
    double m_fMinIsoValue;
    double m_fMaxIsoValue;
    QMResultID m_isoScalarResultID;
    QMbool m_bIsoScalarFlag;
};

// Pointers to parameter sets; the array owns none of them.
class QMIsoVolumeParametersArray : public QMOArray<QMIsoVolumeParameters*, QMIsoVolumeParameters*> {
public:
    // The first index whose ID is iID, or -1.
    int FindByID(int iID) const;
};
