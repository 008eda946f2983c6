#pragma once
// QMFeatureParameters: what the cut-plane, iso-surface and iso-volume
// parameters have in common: ID and name, the map scalar and vector results
// with their flags, the contour flag, the element visibility filter, the
// uncounted flag and the change counter. The derived classes add what
// defines their surface.
//
// Every setter that changes a value (exact comparison; a not-a-number always
// differs) adds 1 to the change counter; an equal value changes nothing;
// two-value setters count once; SetUncountedFlag never counts. Copies take
// the counter; the reference count is not copied (QMRefCountClass).

#include "QMOIds.h"
#include "QMORefCountClass.h"
#include "QMOString.h"
#include "QMOTemplateArray.h"

class QMFeatureParameters : public QMRefCountClass {
public:
    ~QMFeatureParameters() override;

    // Asserts "iID >= 0" and then stores the value all the same.
    void SetID(int iID);
    void SetName(const QMString& sName);
    void SetMapScalarResultID(const QMResultID& id);
    void SetMapScalarFlag(QMbool bFlag);
    void SetVectorResultID(const QMResultID& id);
    void SetVectorFlag(QMbool bFlag);
    void SetContourFlag(QMbool bFlag);
    // One change when either differs.
    void SetElementVisibility(unsigned char ubMask, unsigned char ubCriterion);
    void SetUncountedFlag(QMbool bFlag) { m_bUncountedFlag = bFlag; }

    int GetID() const { return m_iID; }
    const QMString& GetName() const { return m_sName; }
    QMResultID GetMapScalarResultID() const { return m_mapScalarResultID; }
    QMbool GetMapScalarFlag() const { return m_bMapScalarFlag; }
    QMResultID GetVectorResultID() const { return m_vectorResultID; }
    QMbool GetVectorFlag() const { return m_bVectorFlag; }
    QMbool GetContourFlag() const { return m_bContourFlag; }
    // Asserts "pubElementVisibleMask" and "pubElementVisibleCriterion"; a null
    // pointer is skipped.
    void GetElementVisibility(unsigned char* pubElementVisibleMask, unsigned char* pubElementVisibleCriterion) const;
    QMbool GetUncountedFlag() const { return m_bUncountedFlag; }
    int GetChangeCount() const { return m_iChangeCount; }

protected:
    // ID -1, the name, undefined result IDs, map scalar flag on, the vector
    // flag as given, contour flag off, mask and criterion 0, counter 0.
    QMFeatureParameters(const wchar_t* pszName, QMbool bVectorFlag);
    QMFeatureParameters(const QMFeatureParameters& other) = default;
    QMFeatureParameters& operator=(const QMFeatureParameters& other) = default;

    // Equal counters, IDs, names, the two result IDs, the flags, mask,
    // criterion and uncounted flag.
    QMbool IsEqualTo(const QMFeatureParameters& other) const;

    // Stores the value and counts one change when it differs from the field.
    template <class T>
    void SetCounted(T& field, const T& value)
    {
        if (field == value) return;
        field = value;
        ++m_iChangeCount;
    }
    void CountChange() { ++m_iChangeCount; }

private:
    int m_iID;
    QMString m_sName;
    QMResultID m_mapScalarResultID;
    QMbool m_bMapScalarFlag;
    QMResultID m_vectorResultID;
    QMbool m_bVectorFlag;
    QMbool m_bContourFlag;
    unsigned char m_ubElementVisibleMask;
    unsigned char m_ubElementVisibleCriterion;
    QMbool m_bUncountedFlag;
    int m_iChangeCount;
};

// The index of the first element of a pointer array of parameter sets whose
// ID is iID, or -1; null elements are passed over.
template <class T>
int QMFindParametersByID(const QMOArray<T*, T*>& aParameters, int iID)
{
    for (int i = 0; i < aParameters.GetSize(); ++i) {
        const T* pParameters = aParameters.GetAt(i);
        if (pParameters && pParameters->GetID() == iID) return i;
    }
    return -1;
}
