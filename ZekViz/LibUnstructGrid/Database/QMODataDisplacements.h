#pragma once
// QMDataDisplacements: a displacement result over the parts of a geometry:
// its int result ID, one counted slot per geometry part holding a
// QMDataPartDisplacements or null (slot rules: QMODataResultParts.h), and the
// range of the displacement lengths over all parts.
//
// Slot i belongs to part i of the geometry; its displaced nodes are expected
// to have as many nodes as that part (reported where both meet).

#include "QMODataPartDisplacements.h"
#include "QMODataResultParts.h"
#include "QMORange.h"

class QMBoundingBox;
class QMDataFEMGeometry;
class QMDataVectorResult;

class QMDataDisplacements : public QMDataResultParts<QMDataPartDisplacements> {
public:
    // No slots, ID -1, range reset.
    QMDataDisplacements() : m_iResultID(-1) {}
    ~QMDataDisplacements() override;

    int GetID() const { return m_iResultID; }
    void SetID(int iID) { m_iResultID = iID; }

    using QMDataResultParts<QMDataPartDisplacements>::SetNumParts;

    const QMRealMinMaxIdx& GetRange() const { return m_minMax; }
    // Resets the range and widens it by the range of each part whose
    // geometry part has nodes, in ascending order (bounds above 1e308 not
    // skipped); with bComputePartRanges each such part first recomputes its
    // range against the geometry part's nodes. Reports "pGeometry" and
    // "GetNumParts() == pGeometry->GetNumParts()" (the slots both have are
    // taken then).
    void ComputeRange(const QMDataFEMGeometry* pGeometry, bool bComputePartRanges);
    // The box enclosing the cached boxes of all displaced node sets that
    // have nodes (pBox reset before the first); false, pBox untouched, when
    // there is none. Reading a node box reports "!m_boundingBox.IsDirty()"
    // when it is not up to date. Reports "pBox".
    bool GetBoundingBox(QMBoundingBox* pBox) const;
    // Each part i with a geometry part i applies the scale factor with that
    // part's nodes and, when pVectors is given, with its part i (none, or a
    // null slot, rescales). The ranges are not updated. Reports "pGeometry".
    void ApplyScaleFactor(double dScaleFactor, const QMDataFEMGeometry* pGeometry, const QMDataVectorResult* pVectors);

private:
    int m_iResultID;
    QMRealMinMaxIdx m_minMax;
};
