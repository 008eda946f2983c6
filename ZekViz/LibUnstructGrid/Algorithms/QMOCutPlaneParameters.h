#pragma once
// QMCutPlaneParameters: one cutting plane as an application describes it:
// the plane (a point and a normal that need not have unit length), the
// results to carry onto it (map scalar, contour, vector), a regular grid on
// the plane, a matrix list, the merge tolerance of the plane intersector and
// three option flags, beside what QMFeatureParameters holds. It computes
// nothing; the change counting is QMFeatureParameters's, and SetMatrices
// always counts.

#include "QMOArray.h"
#include "QMOFeatureParameters.h"
#include "QMOVector.h"

class QMCutPlaneParameters : public QMFeatureParameters {
public:
    // "Cutting plane", point 0, normal (0, 0, 1), undefined result IDs (map
    // scalar flag on, contour and vector flags off), spacing 0.1 as a
    // single-precision value (0.10000000149011612), relative, offsets 0.5,
    // rotation 0, tolerance 1e-10, no matrices, every option off.
    QMCutPlaneParameters();
    QMCutPlaneParameters(const QMCutPlaneParameters& other) = default;
    QMCutPlaneParameters& operator=(const QMCutPlaneParameters& other);
    ~QMCutPlaneParameters() override;

    // The common fields equal (counters included); planes that coincide
    // (normals parallel either way, this point on the other plane); equal
    // contour result ID, relative flag, options and matrices; spacing,
    // offsets, rotation and tolerance equal by QMFeq (1e-12).
    QMbool operator==(const QMCutPlaneParameters& other) const;
    QMbool operator!=(const QMCutPlaneParameters& other) const { return !(*this == other); }

    // Copies the list and counts without comparing.
    void SetMatrices(const QMMatrix4Array& aMatrices);
    void SetPoint(const QMVector& point);
    void SetNormal(const QMVector& normal);
    void SetContourResultID(const QMResultID& id);
    // Asserts "fSpacing > 0.0f" and then goes on; one change when either differs.
    void SetSpacing(double fSpacing, QMbool bRelativeSpacing);
    void SetOffsetI(double fOffset);
    void SetOffsetJ(double fOffset);
    void SetRotation(double fRotation);
    void SetOption1(QMbool bOption);
    void SetOption2(QMbool bOption);
    void SetOption3(QMbool bOption);
    void SetTolerance(double fTolerance);

    const QMMatrix4Array& GetMatrices() const { return m_aMatrices; }
    const QMVector& GetPoint() const { return m_point; }
    const QMVector& GetNormal() const { return m_normal; }
    QMResultID GetContourResultID() const { return m_contourResultID; }
    double GetSpacing() const { return m_fSpacing; }
    QMbool GetRelativeSpacing() const { return m_bRelativeSpacing; }
    double GetOffsetI() const { return m_fOffsetI; }
    double GetOffsetJ() const { return m_fOffsetJ; }
    double GetRotation() const { return m_fRotation; }
    QMbool GetOption1() const { return m_bOption1; }
    QMbool GetOption2() const { return m_bOption2; }
    QMbool GetOption3() const { return m_bOption3; }
    double GetTolerance() const { return m_fTolerance; }

private:
    QMMatrix4Array m_aMatrices;
    QMVector m_point;
    QMVector m_normal;
    QMResultID m_contourResultID;
    double m_fSpacing;
    QMbool m_bRelativeSpacing;
    double m_fOffsetI;
    double m_fOffsetJ;
    double m_fRotation;
    QMbool m_bOption1;
    QMbool m_bOption2;
    double m_fTolerance;
    QMbool m_bOption3;
};

// Pointers to parameter sets; the array owns none of them.
class QMCutPlaneParametersArray : public QMOArray<QMCutPlaneParameters*, QMCutPlaneParameters*> {
public:
    // The first index whose ID is iID, or -1.
    int FindByID(int iID) const;
};
